// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoTrayNotice.h"

#include "model/CurrentDesktop.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace orvane::app {

// Only the path is kept. Each call below opens the INI file anew, so reads and writes from
// separate objects or runs see the same file.
OnceNotices::OnceNotices(QString file) : m_file(std::move(file)) {}

bool OnceNotices::hasShown(const QString& notice) const
{
    const QSettings settings(m_file, QSettings::IniFormat);
    // The key is "shown/<notice>", for example "shown/noTray". A missing file or key reads as
    // false.
    return settings.value(QStringLiteral("shown/") + notice, false).toBool();
}

void OnceNotices::markShown(const QString& notice)
{
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("shown/") + notice, true);
    // sync() writes the value to the file at once, so that a later hasShown sees it even if the
    // program ends soon after.
    settings.sync();
}

QWidget* makeNoTrayNotice(const QString& desktop, std::function<void()> openPreferences)
{
    // The dialog has no parent. WA_DeleteOnClose frees it when it is closed, and the caller only
    // shows it.
    auto* dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("noTrayNotice"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(
        QCoreApplication::translate("NoTrayNotice", "Orvane Has No Tray Icon Here"));

    // GNOME gets the extension steps. Every other desktop gets the general advice to add a tray to
    // a panel.
    const bool isGnome = model::currentDesktopIs(desktop.toStdString(), "GNOME");
    const QString howToGetOne =
        isGnome ? QCoreApplication::translate(
                      "NoTrayNotice",
                      "GNOME shows tray icons only with an extension. Install “AppIndicator and "
                      "KStatusNotifierItem Support” (on Debian and Ubuntu: sudo apt install "
                      "gnome-shell-extension-appindicator), turn it on in the Extensions "
                      "application, then log out and in again.")
                : QCoreApplication::translate(
                      "NoTrayNotice",
                      "Your desktop shows no tray (the status area or system tray of a panel). Add "
                      "one to a panel, or turn it on in the desktop's settings, to see Orvane's "
                      "icon.");
    auto* text = new QLabel(
        QCoreApplication::translate(
            "NoTrayNotice",
            "Orvane is running and your keys work as you set them, but this desktop shows no "
            "tray, so Orvane's icon and its menu are nowhere to be seen.") +
        QStringLiteral("\n\n") + howToGetOne + QStringLiteral("\n\n") +
        QCoreApplication::translate(
            "NoTrayNotice",
            "Without a tray: start Orvane again from the applications menu, and its preferences "
            "open. They also have the button that quits Orvane."));
    text->setObjectName(QStringLiteral("noTrayText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The minimum width keeps the wrapped text from being squeezed into a narrow column.
    text->setMinimumWidth(420);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QPushButton* open =
        buttons->addButton(QCoreApplication::translate("NoTrayNotice", "Open &Preferences"),
                           QDialogButtonBox::ActionRole);
    open->setObjectName(QStringLiteral("openPreferences"));
    QObject::connect(open, &QPushButton::clicked, dialog,
                     [dialog, openPreferences = std::move(openPreferences)] {
                         // The dialog is closed first, then the preferences are opened. An empty
                         // function is skipped.
                         dialog->accept();
                         if (openPreferences)
                             openPreferences();
                     });
    // The Ok button only closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);

    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    return dialog;
}

} // namespace orvane::app
