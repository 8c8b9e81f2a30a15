// SPDX-License-Identifier: GPL-3.0-or-later
// Each keyboard's own top row in the preferences: the table shows the keys of the keyboard in
// front (or the one picked), the cells that send a key's own function show that key, teaching and
// forgetting go through the keyboards' service, the fn note names the keyboards without fn, and
// none of it writes the stored mapping.
#include "UiWorld.h"
#include "support/FakeKeyboardRows.h"

#include "ui/KeyMappingView.h"
#include "ui/KeyboardRowBar.h"
#include "ui/LaunchTargetPicker.h"
#include "ui/PreferencesView.h"
#include "ui/TeachRowDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace orvane;
using model::CustomKey;
using test::own;

namespace {

// A PC laptop taught once: its row comes from three devices, the brightness keys' device sends
// press and release together, and one key sends nothing.
model::AttachedKeyboard laptop()
{
    // The fields are the id, the name, RowSource::taught, false and the keys, which are filled in
    // below. The taught source is what makes the row forgettable in the forget test. The fourth
    // field is false here and true for magicKeyboard, and only this keyboard is named by the fn
    // note.
    model::AttachedKeyboard keyboard{"0001:0001:AT Translated Set 2 keyboard",
                                     "AT Translated Set 2 keyboard",
                                     model::RowSource::taught,
                                     false,
                                     {}};
    // Twelve keys, one for each table row. Index 3 has no catalogue key. Index 8 is the key that
    // sends nothing. The two brightness keys pass true, which shows up in their captions as "no
    // long press".
    keyboard.keys = {own("KEY_MUTE", CustomKey::soundMute),
                     own("KEY_VOLUMEDOWN", CustomKey::soundDown),
                     own("KEY_VOLUMEUP", CustomKey::soundUp),
                     own("KEY_MICMUTE"),
                     own("KEY_BRIGHTNESSDOWN", CustomKey::brightnessDown, true),
                     own("KEY_BRIGHTNESSUP", CustomKey::brightnessUp, true),
                     own("KEY_SWITCHVIDEOMODE"),
                     own("KEY_WLAN"),
                     {"", {}, true, false},
                     own("KEY_CONFIG"),
                     own("KEY_BRIGHTNESS_CYCLE"),
                     own("KEY_F12", CustomKey::f12)};
    return keyboard;
}

model::AttachedKeyboard magicKeyboard()
{
    // Only six keys. In the test that brings this keyboard forward, rows 6 to 11 read "Not pressed
    // yet" and fall back to the default mapping.
    model::AttachedKeyboard keyboard{
        "004c:029c:Magic Keyboard", "Magic Keyboard", model::RowSource::keyPlaces, true, {}};
    keyboard.keys = {own("KEY_BRIGHTNESSDOWN", CustomKey::brightnessDown),
                     own("KEY_BRIGHTNESSUP", CustomKey::brightnessUp),
                     own("KEY_SCALE", CustomKey::missionControl),
                     own("KEY_SEARCH", CustomKey::spotlight),
                     own("KEY_MICMUTE"),
                     own("KEY_SLEEP")};
    return keyboard;
}

struct World {
    // Points the services at the fake before any view is built, so views read the fake's state
    // from their first call.
    World() { world.services.keyboardRows = &rows; }
    test::UiWorld world;
    test::FakeKeyboardRows rows;
};

QString ownCaption(ui::KeyMappingView* table, int row)
{
    return table->ownKeyLabel(row)->text();
}

QString shortCell(ui::KeyMappingView* table, int row)
{
    return table->picker(row, ui::Column::shortPress)->shownText();
}

} // namespace

class KeyboardRowsViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theTableShowsTheFrontKeyboardsOwnKeysAndStoresNothing()
    {
        World w;
        // The second value is the index of the keyboard in front. It is set without sending,
        // because the view reads current() when it is built.
        w.rows.attached = {{laptop(), magicKeyboard()}, 0};
        ui::PreferencesView view(w.world.preferences, w.world.services);
        ui::KeyMappingView* table = view.table();
        struct Case {
            int row;
            const char* caption;
            const char* shortCell; // what the short press sends by default there
        };
        // A key with its own function shows "own:" plus its caption in the short-press cell. Row 8
        // sends nothing, so that cell shows the default "key:fast".
        for (const Case& c :
             {Case{0, "Mute", "own:Mute"}, Case{3, "Microphone Mute", "own:Microphone Mute"},
              Case{4, "Brightness Down\nno long press", "own:Brightness Down"},
              Case{7, "Wi-Fi", "own:Wi-Fi"}, Case{8, "Sends nothing", "key:fast"},
              Case{10, "Brightness Cycle", "own:Brightness Cycle"}, Case{11, "F12", "own:F12"}}) {
            QCOMPARE(ownCaption(table, c.row), QString::fromLatin1(c.caption));
            QCOMPARE(shortCell(table, c.row), QString::fromLatin1(c.shortCell));
        }
        // Long presses keep their function keys.
        QCOMPARE(table->picker(3, ui::Column::longPress)->shownText(), QStringLiteral("key:f4"));

        // Typing on the Magic Keyboard brings its row forward; the cells follow.
        w.rows.attach({{laptop(), magicKeyboard()}, 1});
        QCOMPARE(ownCaption(table, 5), QStringLiteral("Sleep"));
        QCOMPARE(shortCell(table, 5), QStringLiteral("own:Sleep"));
        QCOMPARE(shortCell(table, 0), QStringLiteral("key:brightnessDown"));
        // Row 7 lies past the six keys of the Magic Keyboard.
        QCOMPARE(ownCaption(table, 7), QStringLiteral("Not pressed yet"));
        QCOMPARE(shortCell(table, 7), QStringLiteral("key:play"));
        // The cells changed, but nothing was written to the stored mapping.
        QVERIFY(!w.world.hasStoredMapping());
    }

    void aPickedKeyboardStaysShownUntilItGoes()
    {
        World w;
        w.rows.attached = {{laptop(), magicKeyboard()}, 0};
        ui::PreferencesView view(w.world.preferences, w.world.services);
        auto* bar = view.findChild<ui::KeyboardRowBar*>();
        QVERIFY(bar != nullptr);
        QComboBox* chooser = bar->chooser();
        QCOMPARE(chooser->count(), 2);
        QCOMPARE(chooser->currentText(), QStringLiteral("AT Translated Set 2 keyboard"));
        chooser->setCurrentIndex(1);
        // Qt emits activated only for user interaction, not for setCurrentIndex, so the test emits
        // it by hand.
        Q_EMIT chooser->activated(1);
        // Row 4 of the Magic Keyboard is KEY_MICMUTE.
        QCOMPARE(ownCaption(view.table(), 4), QStringLiteral("Microphone Mute"));
        // Typing on the laptop does not take the user's choice away ...
        w.rows.attach({{laptop(), magicKeyboard()}, 0});
        QCOMPARE(chooser->currentText(), QStringLiteral("Magic Keyboard"));
        // ... unplugging the picked keyboard does.
        w.rows.attach({{laptop()}, 0});
        QCOMPARE(chooser->currentText(), QStringLiteral("AT Translated Set 2 keyboard"));
        QCOMPARE(ownCaption(view.table(), 4), QStringLiteral("Brightness Down\nno long press"));
        // With no keyboards attached, teaching is disabled and the own-key captions are hidden.
        w.rows.attach({{}, std::nullopt});
        QVERIFY(!bar->teachButton()->isEnabled());
        QVERIFY(!view.table()->ownKeyLabel(0)->isVisibleTo(&view));
    }

    void teachingShowsEachKeyAndStoresOnlyAWholeRow()
    {
        World w;
        w.rows.attached = {{laptop()}, 0};
        ui::PreferencesView view(w.world.preferences, w.world.services);
        auto* bar = view.findChild<ui::KeyboardRowBar*>();
        bar->teach();
        auto* dialog = bar->findChild<ui::TeachRowDialog*>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(w.rows.lessonsStarted, 1);
        QVERIFY(!dialog->saveButton()->isEnabled());
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Press key 1 of 12."));

        model::RowLesson lesson;
        lesson.keys.push_back(
            {own("KEY_MUTE", CustomKey::soundMute), "AT Translated Set 2 keyboard"});
        lesson.keys.push_back({{"", {}, true, false}, ""});
        lesson.keys.push_back(
            {own("KEY_BRIGHTNESSDOWN", CustomKey::brightnessDown, true), "Video Bus"});
        w.rows.play(lesson);
        // Three keys are taught, so caps exist at positions 1 to 3 and not at 4.
        QVERIFY(dialog->capAt(2) != nullptr && dialog->capAt(4) == nullptr);
        QCOMPARE(dialog->capAt(3)->accessibleName(), QStringLiteral("F4: next"));
        QCOMPARE(dialog->capAt(1)->accessibleName(), QStringLiteral("F2: Sends nothing"));
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Press key 4 of 12."));
        QVERIFY(!dialog->saveButton()->isEnabled());

        // The lesson is padded to twelve keys and marked complete, which is what enables Save.
        while (lesson.keys.size() < 12)
            lesson.keys.push_back({own("KEY_F12", CustomKey::f12), "AT Translated Set 2 keyboard"});
        lesson.state = model::RowLesson::State::complete;
        w.rows.play(lesson);
        QVERIFY(dialog->saveButton()->isEnabled());

        // A store that fails says why and keeps the dialog open; one that works closes it.
        w.rows.storeError = "cannot write /x/toprows.json: No space left on device";
        dialog->saveButton()->click();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->statusLabel()->text().contains(QLatin1String("No space left on device")));
        w.rows.storeError.reset();
        dialog->saveButton()->click();
        // Both clicks reached storeLesson: the failed one and the successful one.
        QCOMPARE(w.rows.stores, 2);
        QVERIFY(!dialog->isVisible());
    }

    void cancellingOrClosingEndsTheLessonAndStoresNothing()
    {
        for (const bool isEscapeOnTheKeyboard : {true, false}) {
            World w;
            w.rows.attached = {{laptop()}, 0};
            ui::KeyboardRowBar bar(w.rows);
            bar.teach();
            auto* dialog = bar.findChild<ui::TeachRowDialog*>();
            QVERIFY(dialog->isVisible());
            if (isEscapeOnTheKeyboard) {
                model::RowLesson cancelled;
                cancelled.state = model::RowLesson::State::cancelled;
                w.rows.play(cancelled);
            } else {
                dialog->reject(); // the window's Cancel, or its close button
            }
            QVERIFY(!dialog->isVisible());
            QCOMPARE(w.rows.stores, 0);
            // Escape from the keyboard arrives as a cancelled lesson from the service, and the
            // view does not call stopLesson. Closing the dialog calls it once.
            QCOMPARE(w.rows.lessonsStopped, isEscapeOnTheKeyboard ? 0 : 1);
        }
    }

    void onlyATaughtRowCanBeForgottenAndOnlyAfterAsking()
    {
        World w;
        // Index 1 puts the Magic Keyboard in front; its row is not taught, so there is nothing to
        // forget.
        w.rows.attached = {{laptop(), magicKeyboard()}, 1};
        ui::KeyboardRowBar bar(w.rows);
        bar.show();
        QVERIFY(!bar.forgetButton()->isVisible());
        // Calling forget() directly does nothing while the front row is not a taught one.
        bar.forget();
        QVERIFY(w.rows.forgotten.empty());
        w.rows.attach({{laptop(), magicKeyboard()}, 0});
        QVERIFY(bar.forgetButton()->isVisible());
        bar.forgetButton()->click();
        auto* question = bar.findChild<QMessageBox*>(QStringLiteral("forgetQuestion"));
        QVERIFY(question != nullptr);
        // Nothing is forgotten until the question is answered.
        QVERIFY(w.rows.forgotten.empty());
        for (QAbstractButton* button : question->buttons()) {
            if (question->buttonRole(button) == QMessageBox::AcceptRole)
                button->click();
        }
        // Only the laptop's id is forgotten, once.
        QCOMPARE(w.rows.forgotten, (std::vector<std::string>{laptop().id}));
    }

    void theFnNoteNamesTheKeyboardsWithoutFn()
    {
        World w;
        w.rows.attached = {{magicKeyboard()}, 0};
        ui::PreferencesView view(w.world.preferences, w.world.services);
        auto* note = view.findChild<QLabel*>(QStringLiteral("fnNote"));
        // The note is hidden while the only keyboard attached is the Magic Keyboard.
        QVERIFY(note->isHidden());
        w.rows.attach({{laptop(), magicKeyboard()}, 0});
        QVERIFY(!note->isHidden());
        QVERIFY(note->text().contains(QStringLiteral("“AT Translated Set 2 keyboard”")));
        QVERIFY(!note->text().contains(QLatin1String("Magic Keyboard")));
        w.rows.attach({{laptop()}, 0});
        // With only the laptop attached, the note's wording changes to cover all attached
        // keyboards.
        QVERIFY(note->text().startsWith(QLatin1String("None of the attached keyboards")));
        QCOMPARE(w.world.fnSurveys, 0); // the keyboards' service tells; no survey of the nodes
    }
};

// The macro supplies main(). The .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
ORVANE_UI_TEST_MAIN(KeyboardRowsViewTest)
#include "KeyboardRowsViewTest.moc"
