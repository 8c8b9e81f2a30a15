// SPDX-License-Identifier: GPL-3.0-or-later
// One Orvane per session: who is first, reopen messages, and what a killed instance leaves.
#include "app/SingleInstance.h"
#include "support/Subprocess.h"

#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <thread>

namespace orvane::test {
namespace {

// Turns the temporary directory's path into the QString the SingleInstance constructor takes.
// Instances built on the same folder compete for the same lock file and socket there.
QString folderOf(const TempDir& dir)
{
    return QString::fromStdString(dir.path().string());
}

// The first instance claims the folder. For each case a new second instance calls notifyFirst on a
// worker thread, because the first can only receive the message and emit reopened while this
// thread runs Qt's events in qWaitFor. Tokens the case list marks as dropped still count as an
// answer, but they arrive as an empty string.
TEST(SingleInstance, SecondStartReachesTheFirstWithWhetherItIsALoginStartAndItsToken)
{
    TempDir folder;
    app::SingleInstance first(folderOf(folder));
    ASSERT_EQ(first.claim(), app::SingleInstance::Role::first);
    QSignalSpy reopened(&first, &app::SingleInstance::reopened);

    struct Case {
        bool isLogin;
        QString token;   // what the session gave the second start
        QString arrives; // what the first hears of it
    };
    // 255 characters is the longest token that arrives intact; the case after it adds one more
    // 't', and that token is dropped.
    const QString longest(255, QLatin1Char('t'));
    for (const Case& c :
         {Case{false, {}, {}}, Case{true, {}, {}},
          Case{false, QStringLiteral("kwin-7_TIME12345"), QStringLiteral("kwin-7_TIME12345")},
          Case{false, longest, longest},
          Case{false, longest + QLatin1Char('t'), {}}, // too long: dropped
          Case{false, QStringLiteral("a b"), {}},      // no token has spaces
          Case{false, QStringLiteral("a\nreopen login"), {}},
          Case{false, QStringLiteral("gnome-shell/Ä"), {}}}) {
        SCOPED_TRACE(c.token.toStdString());
        // Each case builds and destroys its own second instance, so every notification is a
        // separate start.
        app::SingleInstance second(folderOf(folder));
        ASSERT_EQ(second.claim(), app::SingleInstance::Role::second);
        bool answered = false;
        // notifyFirst blocks for up to three seconds while it waits for the first's answer, so it
        // cannot run on the thread that must process that answer.
        std::thread start(
            [&] { answered = second.notifyFirst(c.isLogin, std::chrono::seconds(3), c.token); });
        // The 4000 ms wait is longer than the three-second notify limit, so a signal that never
        // comes fails here instead of hanging. Joining only after the wait ensures the worker has
        // written `answered` before it is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reopened.isEmpty(); }, 4000));
        start.join();
        EXPECT_TRUE(answered);
        // takeFirst removes this case's signal, so the next case's wait only succeeds on a signal
        // of its own.
        const QList<QVariant> heard = reopened.takeFirst();
        EXPECT_EQ(heard.at(0).toBool(), c.isLogin);
        EXPECT_EQ(heard.at(1).toString(), c.arrives);
    }
}

// startToken takes two byte arrays and returns the first (the activation token) when it is usable,
// else the second when usable, else an empty string. The "a b" cases show that a space makes
// either value unusable.
TEST(SingleInstance, StartTokenIsTheActivationTokenElseTheStartupId)
{
    const QByteArray none;
    // GNOME 43: GLib 2.74 passes on Mutter's startup sequence id only.
    EXPECT_EQ(app::SingleInstance::startToken(none, "822aee7c-dace-4faa-8978-64ac0991b981"),
              QStringLiteral("822aee7c-dace-4faa-8978-64ac0991b981"));
    EXPECT_EQ(app::SingleInstance::startToken("kwin-7", "822aee7c"), QStringLiteral("kwin-7"));
    EXPECT_EQ(app::SingleInstance::startToken("kwin-7", none), QStringLiteral("kwin-7"));
    // An unusable activation token does not hide a usable startup id.
    EXPECT_EQ(app::SingleInstance::startToken("a b", "822aee7c"), QStringLiteral("822aee7c"));
    EXPECT_EQ(app::SingleInstance::startToken(none, "a b"), QString());
    EXPECT_EQ(app::SingleInstance::startToken(none, none), QString());
}

// A plain QLockFile on the name SingleInstance uses makes the instance a second, but no first
// listens on the socket. notifyFirst must then return false after its 300 ms limit.
TEST(SingleInstance, NobodyAnsweringIsNotTakenForAnAnswer)
{
    TempDir folder;
    QLockFile held(folderOf(folder) + QStringLiteral("/orvane.lock"));
    // A stale time of 0 turns off staleness for this lock, and tryLock(0) takes it without
    // waiting.
    held.setStaleLockTime(0);
    ASSERT_TRUE(held.tryLock(0));
    app::SingleInstance second(folderOf(folder));
    ASSERT_EQ(second.claim(), app::SingleInstance::Role::second);
    EXPECT_FALSE(second.notifyFirst(false, std::chrono::milliseconds(300)));
}

// A killed Orvane leaves its lock file (with a dead process's id) and its socket file behind.
TEST(SingleInstance, WhatAKilledInstanceLeftDoesNotStopTheNextStart)
{
    TempDir folder;
    // The child exits at once and is reaped, which yields the id of a process that has ended, for
    // a lock file that looks as if a killed instance left it.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // Writes the pid, the application name and this host's name, one per line, which is the layout
    // QLockFile reads when it judges whether a lock is stale.
    writeText(folder.path() / "orvane.lock", std::to_string(dead) + "\norvane\n" +
                                                 QSysInfo::machineHostName().toStdString() + "\n");

    const std::string socketPath = (folder.path() / "orvane.socket").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte fewer than sun_path holds, so the zero-initialised address keeps a
    // terminating null.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket file on disk; closing it without listen leaves a file that
    // refuses connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the socket file stays, with nobody listening

    // Despite both leftovers, the new instance must become first, and a later instance must reach
    // it, which shows it is listening on a working socket again.
    app::SingleInstance next(folderOf(folder));
    ASSERT_EQ(next.claim(), app::SingleInstance::Role::first);
    QSignalSpy reopened(&next, &app::SingleInstance::reopened);
    app::SingleInstance later(folderOf(folder));
    ASSERT_EQ(later.claim(), app::SingleInstance::Role::second);
    std::thread start([&] { later.notifyFirst(false, std::chrono::seconds(3)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reopened.isEmpty(); }, 4000));
    start.join();
}

} // namespace
} // namespace orvane::test
