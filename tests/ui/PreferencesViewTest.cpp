// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences: the two switches, the delay slider's bounds and text, the fn note and the
// note on what a key bound to an application cannot do on this desktop.
#include "UiWorld.h"

#include "ui/KeyMappingView.h"
#include "ui/PreferencesView.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

using namespace orvane;

class PreferencesViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The slider's units are milliseconds, as the drag test's value / 1000.0 shows, and its ends
    // give 0.05 s and 2.0 s; the counted writes then trace every change the slider made.
    void theSliderSpansExactlyTheDelayRangeAndWritesEveryValue()
    {
        test::UiWorld world;
        ui::PreferencesView view(world.preferences, world.services);
        // Records, in order, each value written to longPressDelay from here on, so writes made
        // while building the view are not counted.
        test::WriteCounter<double> writes(world.preferences.instance().longPressDelay);
        QSlider* slider = view.delaySlider();
        // Equal minimum and maximum widths pin the slider at 250 pixels.
        QCOMPARE(slider->minimumWidth(), 250);
        QCOMPARE(slider->maximumWidth(), 250);
        slider->setValue(slider->minimum());
        QCOMPARE(world.preferences.instance().longPressDelay.get(), 0.05);
        // The label rounds to one decimal, so the stored minimum 0.05 reads "0.1 s" although 0.05
        // is what is written.
        QCOMPARE(view.delayLabel()->text(), QStringLiteral("0.1 s"));
        slider->setValue(slider->maximum());
        QCOMPARE(world.preferences.instance().longPressDelay.get(), 2.0);
        QCOMPARE(view.delayLabel()->text(), QStringLiteral("2.0 s"));
        // QSlider clamps setValue to its range: maximum + 500 lands on the maximum it already
        // holds, so nothing changes and nothing is written, while minimum - 500 moves it back to
        // the minimum and writes 0.05 again.
        slider->setValue(slider->maximum() + 500); // no further than 2.0
        slider->setValue(slider->minimum() - 500); // no lower than 0.05
        QCOMPARE(world.preferences.instance().longPressDelay.get(), 0.05);
        // Dragging writes each intermediate value.
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        // Trace: the minimum gives 0.05, the maximum 2.0, the clamped low value 0.05, then each
        // Right arrow adds one single step of 0.01 s, giving 0.06 and 0.07.
        QCOMPARE(writes.values, (std::vector<double>{0.05, 2.0, 0.05, 0.06, 0.07}));
    }

    void theDelayTextReadsTheStoredValue()
    {
        struct Case {
            double stored;
            const char* text;
        };
        // The expected texts pin the rounding: 0.35 reads 0.3 and 1.25 reads 1.2. The value 3.0
        // lies above the slider's 2.0 maximum and must still be shown as stored.
        for (const Case& c :
             {Case{0.2, "0.2 s"}, Case{0.35, "0.3 s"}, Case{1.25, "1.2 s"}, Case{3.0, "3.0 s"}}) {
            test::UiWorld world;
            // Set before the view is built, so the constructor is what reads it.
            world.preferences.instance().longPressDelay.set(c.stored);
            ui::PreferencesView view(world.preferences, world.services);
            QCOMPARE(view.delayLabel()->text(), QString::fromLatin1(c.text));
            // A value outside the slider's range is shown, never rewritten by the slider.
            QCOMPARE(world.preferences.instance().longPressDelay.get(), c.stored);
        }
        // The static formatter used for the label is checked on its own at the slider's minimum.
        QCOMPARE(ui::PreferencesView::delayText(0.05), QStringLiteral("0.1 s"));
    }

    void theSwitchesWriteThroughAndReadTheLoginItemsAfresh()
    {
        test::UiWorld world;
        ui::PreferencesView view(world.preferences, world.services);
        QVERIFY(!view.launchAtLoginSwitch()->isChecked());
        QVERIFY(view.menuBarIconSwitch()->isChecked());
        QTest::mouseClick(view.launchAtLoginSwitch(), Qt::LeftButton);
        // One click on an unchecked switch sends a single request to enable login items.
        QCOMPARE(world.loginItems.requests, std::vector<bool>{true});
        QTest::mouseClick(view.menuBarIconSwitch(), Qt::LeftButton);
        // The menu-bar switch starts checked, so one click stores the text "false".
        QCOMPARE(world.store.entries.at("showMenuBarIcon"), std::string("false"));

        // Changed outside Orvane: shown the next time the view is drawn.
        world.loginItems.enabled = false;
        // Re-reads the login-item state instead of trusting the switch's last checked state.
        view.refresh();
        QVERIFY(!view.launchAtLoginSwitch()->isChecked());

        // Refused by the system: the switch shows what really holds.
        world.loginItems.refuse = true;
        // The click still asks to enable, but with the request refused the switch falls back to
        // unchecked.
        QTest::mouseClick(view.launchAtLoginSwitch(), Qt::LeftButton);
        QVERIFY(!view.launchAtLoginSwitch()->isChecked());
    }

    void theFnNoteShowsOnlyWithoutAKeyboardThatReportsFn()
    {
        for (const bool hasFn : {true, false}) {
            test::UiWorld world;
            world.hasFn = hasFn;
            ui::PreferencesView view(world.preferences, world.services);
            // Qt reports isVisible as false for any widget whose window has not been shown, so the
            // check needs a shown view.
            view.show();
            QCOMPARE(view.fnNote()->isVisible(), !hasFn);
            // The note's text is there in both cases; only its visibility depends on hasFn.
            QVERIFY(view.fnNote()->text().contains("Fn + Key"));
        }
    }

    void theApplicationNoteSaysWhatHidingNeedsHere()
    {
        struct Case {
            model::AppSwitching switching;
            const char* says; // empty: no note
        };
        for (const Case& c :
             {Case{model::AppSwitching::full, ""}, Case{model::AppSwitching::unknown, ""},
              Case{model::AppSwitching::needsGnomeExtension,
                   "gnome-extensions enable orvane@orvane.dev"},
              Case{model::AppSwitching::openOnly, "does not hide it"}}) {
            test::UiWorld world;
            // Captures the case by reference; the lambda is only called while this iteration's
            // view exists.
            world.services.appSwitching = [&c] { return c.switching; };
            ui::PreferencesView view(world.preferences, world.services);
            view.show();
            // An empty `says` means the note stays hidden, as it does for both full and unknown.
            QCOMPARE(view.appSwitchingNote()->isVisible(), *c.says != '\0');
            if (*c.says != '\0')
                QVERIFY2(view.appSwitchingNote()->text().contains(QString::fromUtf8(c.says)),
                         qPrintable(view.appSwitchingNote()->text()));
        }
        // Enabled while the window was away: the next show drops the note.
        test::UiWorld world;
        auto switching = model::AppSwitching::needsGnomeExtension;
        // Captured by reference, so the assignment below changes what the view's next query
        // returns.
        world.services.appSwitching = [&switching] { return switching; };
        ui::PreferencesView view(world.preferences, world.services);
        view.show();
        QVERIFY(view.appSwitchingNote()->isVisible());
        view.hide();
        switching = model::AppSwitching::full;
        // Showing again asks for the switching state anew, and the note drops once it is full.
        view.show();
        QVERIFY(!view.appSwitchingNote()->isVisible());
    }

    void aDragShowsEveryValueAndWritesOnceWhenLetGo()
    {
        test::UiWorld world;
        ui::PreferencesView view(world.preferences, world.services);
        test::WriteCounter<double> writes(world.preferences.instance().longPressDelay);
        QSlider* slider = view.delaySlider();
        // While the slider is down, positions update the label but must not be stored.
        slider->setSliderDown(true); // as a press on the handle does
        for (const int value : {300, 450, 1250}) {
            slider->setSliderPosition(value);
            QCOMPARE(view.delayLabel()->text(), ui::PreferencesView::delayText(value / 1000.0));
        }
        QVERIFY(writes.values.empty());
        slider->setSliderDown(false);
        // Only the position at release is written: 1250 ms gives 1.25.
        QCOMPARE(writes.values, std::vector<double>{1.25});
        QCOMPARE(world.preferences.instance().longPressDelay.get(), 1.25);

        // Pressed and let go without moving: nothing to store.
        slider->setSliderDown(true);
        // A release at the value already stored adds no write.
        slider->setSliderDown(false);
        QCOMPARE(writes.values.size(), std::size_t{1});
    }

    void theKeyboardsAreSurveyedWhenShownNotOnWrites()
    {
        test::UiWorld world;
        ui::PreferencesView view(world.preferences, world.services);
        view.show();
        // Each show surveys the keyboards once.
        QCOMPARE(world.fnSurveys, 1);
        auto& settings = world.preferences.instance();
        settings.longPressDelay.set(0.5);
        settings.showMenuBarIcon.set(false);
        // Settings written behind the view's back reach it without a new survey, as the label and
        // switch checks below show.
        settings.keyMapping.set(world.defaultMapping);
        QTest::mouseClick(view.launchAtLoginSwitch(), Qt::LeftButton);
        QCOMPARE(world.fnSurveys, 1);
        QCOMPARE(view.delayLabel()->text(), QStringLiteral("0.5 s"));
        QVERIFY(!view.menuBarIconSwitch()->isChecked());
        view.hide();
        view.show();
        QCOMPARE(world.fnSurveys, 2);
    }

    void theTableIsTheStoredMapping()
    {
        test::UiWorld world;
        ui::PreferencesView view(world.preferences, world.services);
        // One row per position of the twelve-key row.
        QCOMPARE(view.table()->rowCount(), 12);
        QVERIFY(view.table()->minimumHeight() >= 400);
    }
};

ORVANE_UI_TEST_MAIN(PreferencesViewTest)
#include "PreferencesViewTest.moc"
