// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppDelegate.h"

#include "NoTrayNotice.h"
#include "ShellWindows.h"

#include "model/BundleInfo.h"
#include "model/SettingCoding.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <charconv>
#include <utility>

namespace orvane::app {

// std::to_chars with no format or precision writes the shortest form that reads back to the same
// double, for example 0.2 gives "0.2" and 0.35 gives "0.35". 32 characters hold the longest such
// form of any double.
std::string shortestDecimal(double value)
{
    char buffer[32];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return std::string(buffer, result.ptr);
}

// m_parts is declared before m_accessibilityPrompt, so it is built first. The prompt must take its
// references from m_parts and not from `parts`, which has already been moved from.
AppDelegate::AppDelegate(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_accessibilityPrompt(m_parts.access, m_parts.log, m_parts.promptDialog)
{
    // Writes, for example, "<app name> <short version> (<version>) starting".
    const auto& info = model::mainBundleInfo();
    m_parts.console.line(model::appName() + " " +
                         model::infoString(info, model::infoKey::shortVersion) + " (" +
                         model::infoString(info, model::infoKey::version) + ") starting");
}

AppDelegate::~AppDelegate()
{
    // m_guideWindow is a QPointer, so once the guide has been closed and discarded it reads null,
    // and this delete does nothing.
    delete m_guideWindow;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    model::Preferences& preferences = m_parts.preferences.instance();
    // An empty executable path is logged as "nil".
    const std::string path =
        m_parts.executablePath.isEmpty() ? "nil" : m_parts.executablePath.toStdString();
    m_parts.console.line(std::string(line::finishLaunching) + path + std::string(line::login) +
                         (m_parts.launchAtLogin.isEnabled() ? "true" : "false"));

    // When the user quits from the permission prompt, nothing else has been made yet: no tray
    // item, no subscriptions and no running monitor.
    if (!m_accessibilityPrompt.check()) {
        m_parts.quit(0);
        return false;
    }

    // The tray side may call back later. The QPointer turns that call into a no-op once the
    // delegate is gone.
    const QPointer<AppDelegate> delegate(this);
    StatusBarController::Parts barParts{m_parts.console,
                                        m_parts.log,
                                        m_parts.frames,
                                        m_parts.preferencesContent,
                                        m_parts.quit,
                                        preferences.showMenuBarIcon.get(),
                                        m_parts.trayHost,
                                        [delegate] {
                                            if (delegate != nullptr)
                                                delegate->noticeNoTray();
                                        }};
    // The tray item starts with the stored icon visibility. Later changes reach it through the
    // subscription below.
    m_statusBar = std::make_unique<StatusBarController>(std::move(barParts));

    const QPointer<AppDelegate> self(this);
    m_prefSubs.emplace_back(
        preferences.showMenuBarIcon.publisher().subscribe([self](const bool& isVisible) {
            if (self != nullptr && self->m_statusBar != nullptr)
                self->m_statusBar->setVisible(isVisible);
            // Only hiding the icon raises the alert, because once the icon is gone, starting
            // Orvane again is the way back to its preferences.
            if (!isVisible && self != nullptr)
                self->m_parts.dialogs.alert(
                    QCoreApplication::translate("AppDelegate",
                                                "To show Menu Bar icon, run %1 again.")
                        .arg(QString::fromStdString(model::appName())));
        }));

    // The monitor is first given the current mapping. The subscription then carries every later
    // change, which is logged and passed on.
    m_parts.keyboardMonitor.setKeyMapping(preferences.keyMapping.get());
    m_prefSubs.emplace_back(
        preferences.keyMapping.publisher().subscribe([self](const model::KeyMapping& mapping) {
            if (self == nullptr)
                return;
            const auto text = model::SettingCoding<model::KeyMapping>::encode(mapping);
            // If the mapping cannot be encoded, the line ends with an empty string.
            self->m_parts.console.line(std::string(line::keyMappingChanged) + text.value_or(""));
            self->m_parts.keyboardMonitor.setKeyMapping(mapping);
        }));

    m_parts.keyboardMonitor.setLongPressDelay(preferences.longPressDelay.get());
    m_prefSubs.emplace_back(
        preferences.longPressDelay.publisher().subscribe([self](const double& delay) {
            if (self == nullptr)
                return;
            // For example, a delay of 0.35 is logged as the change line followed by "0.35".
            self->m_parts.console.line(std::string(line::delayChanged) + shortestDecimal(delay));
            self->m_parts.keyboardMonitor.setLongPressDelay(delay);
        }));

    // The monitor starts only after it holds the current mapping and delay. A failure ends the
    // program with exit code 1.
    if (const auto error = m_parts.keyboardMonitor.start()) {
        reportMonitorFailure(error);
        return false;
    }

    // firstRun is cleared only when start-up gets this far. A launch that stops at the prompt or
    // on a monitor failure keeps it set, so the guide still appears on the next launch that
    // succeeds.
    if (preferences.firstRun.get()) {
        m_parts.console.line(std::string(line::firstTimeRun));
        m_parts.launchAtLogin.setEnabled(true);
        showGuideWindow();
    }
    // Later launches: Linux has no update framework (the package manager updates Orvane), so no
    // background check is asked for.
    preferences.firstRun.set(false);
    return true;
}

// A remapper that cannot remap must not sit in the tray looking as if it did: say why, then end.
void AppDelegate::reportMonitorFailure(std::error_code error)
{
    QString text;
    // EBUSY is read as another running instance that holds the keyboards. Any other error is shown
    // with its system message.
    if (error == std::errc::device_or_resource_busy) {
        text = QCoreApplication::translate(
            "AppDelegate", "Another Orvane is already running for you and holds the keyboards "
                           "(for example 'orvanectl run'). Stop it, then start Orvane again.");
    } else {
        text =
            QCoreApplication::translate(
                "AppDelegate", "Orvane cannot take over the keyboards: %1.\n\n'orvanectl doctor' "
                               "tells what is missing.")
                .arg(QString::fromStdString(error.message()));
    }
    // The error is logged first, then shown to the user, and only then is the quit asked for.
    m_parts.log.write(engine::Log::Level::error, "KeyboardMonitor",
                      "Failed to create event tap! " + text.toStdString());
    m_parts.dialogs.error(QCoreApplication::translate("AppDelegate", "Orvane cannot start"), text);
    m_parts.quit(1);
}

void AppDelegate::showGuideWindow()
{
    // Quitting from inside the guide ends the program with exit code 0.
    QWidget* window = makeGuideWindow(m_parts.guideContent, [quit = m_parts.quit] { quit(0); });
    m_guideWindow = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void AppDelegate::applicationShouldHandleReopen(bool isLoginStart, const QString& activationToken)
{
    m_parts.console.line(std::string(line::appReopen));
    // With no tray item, start-up has not got past the prompt, so the reopen is only logged.
    if (m_statusBar == nullptr)
        return;
    m_statusBar->setVisible(true);
    if (isLoginStart)
        return;
    // Opening Orvane from the applications menu always shows a window, tray or not. Qt's Wayland
    // plug-in hands the token to the compositor when the window asks to be activated.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
    // The token is set in the environment before the window is shown, so that it is present when
    // the window asks to be activated.
    m_statusBar->showPreferences();
}

// Once per user, and not over the guide: a new user reads the guide first, then this.
void AppDelegate::noticeNoTray()
{
    // With no notices store, the notice is never shown. A notice already shown is not shown again.
    if (m_parts.notices == nullptr || m_parts.notices->hasShown(QStringLiteral("noTray")))
        return;
    if (m_guideWindow != nullptr) {
        // While the guide is open, the check runs again once the guide is destroyed. The queued
        // connection makes it run from the event loop, after the destruction has finished.
        connect(m_guideWindow, &QObject::destroyed, this, &AppDelegate::noticeNoTray,
                Qt::QueuedConnection);
        return;
    }
    // The notice is marked before it is shown, so it counts as shown even if the user just closes
    // it.
    m_parts.notices->markShown(QStringLiteral("noTray"));
    const QPointer<AppDelegate> self(this);
    QWidget* notice = makeNoTrayNotice(m_parts.desktop, [self] {
        // The button does nothing once the delegate or its tray item is gone.
        if (self != nullptr && self->m_statusBar != nullptr)
            self->m_statusBar->showPreferences();
    });
    notice->show();
    notice->raise();
    notice->activateWindow();
}

} // namespace orvane::app
