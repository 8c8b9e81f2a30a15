// SPDX-License-Identifier: GPL-3.0-or-later
// The application the workspace checks open, hide and bring back in a real compositor: one window
// whose Wayland app id is "orvane-test-window" (its desktop file's id), that appends its process
// id to a file at each start, so that a second copy shows. Given another app id, it plays another
// application (sway, which cannot minimise, hands the front to one).
#include <QApplication>
#include <QFile>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        qCritical("usage: orvane_test_window START-FILE [APP-ID]");
        return 2;
    }
    QGuiApplication::setDesktopFileName(
        arguments.size() == 3 ? arguments[2] : QStringLiteral("orvane-test-window"));
    QFile starts(arguments[1]);
    if (!starts.open(QIODevice::Append | QIODevice::Text)) {
        qCritical("cannot write %s", qPrintable(arguments[1]));
        return 1;
    }
    starts.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    starts.close();
    QLabel window(QStringLiteral("Orvane test window"));
    window.setWindowTitle(QStringLiteral("Orvane test window"));
    window.resize(320, 200);
    window.show();
    return QApplication::exec();
}
