// SPDX-License-Identifier: GPL-3.0-or-later
// The window that tells a user whose desktop shows no tray what that means (Orvane works all the
// same, its icon is nowhere), how to get a tray (on GNOME: the AppIndicator extension), and how to
// reach Orvane without one (start it again: the preferences open). Shown once per user: whether it
// was is kept in $XDG_CONFIG_HOME/orvane/notices.ini.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvane::app {

class OnceNotices {
public:
    explicit OnceNotices(QString file);
    bool hasShown(const QString& notice) const;
    void markShown(const QString& notice);

private:
    QString m_file;
};

// `desktop`: XDG_CURRENT_DESKTOP, for the steps that get a tray there. `openPreferences` runs
// from its button.
QWidget* makeNoTrayNotice(const QString& desktop, std::function<void()> openPreferences);

} // namespace orvane::app
