// "Сервис и установки" in the real window: the values it opens with, its
// entries and page sharing, and the settings page on the two exits.

#include "calculators/tools_dlg.h"
#include "engine/engine.h"
#include "main/geometry_page.h"
#include "model/file_io.h"
#include "results/cres.h"
#include "widgets/grid.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace kavro::gui {
namespace {

class ToolsDlgTest : public WindowTest {
protected:
    // Chooses `command`, runs `inspect` on the dialog it shows, then presses
    // `button`; returns whether the dialog was there.
    bool WithDialog(const char* command, const std::function<void(TOptDlgBox&)>& inspect,
                    const char* button = "CancelBtn") {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dlg = qobject_cast<TOptDlgBox*>(modal)) {
                seen = true;
                inspect(*dlg);
                dlg->findChild<QPushButton*>(button)->click();
            } else if (modal) {
                modal->close();
            }
        });
        w->action(command)->trigger();
        return seen;
    }
    static QString Text(TOptDlgBox& dlg, const char* name) {
        if (auto* e = dlg.findChild<QLineEdit*>(name)) return e->text();
        if (auto* c = dlg.findChild<QComboBox*>(name)) return c->currentText();
        ADD_FAILURE() << "no field " << name;
        return {};
    }
    static QString Field(double v) { return QString::fromStdString(CalculatorFieldText(v)); }
};

TEST_F(ToolsDlgTest, OpensWithTheSelectedResultRowOrTheLatest) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("yagi3_14150.kva")));
    Calculate();
    Control<QComboBox>("DoFreq")->setEditText("14.0");
    Calculate();
    const CRes& res = w->doc().result();
    ASSERT_EQ(res.ringCount, 2);
    const ResultRow older = res.row(1), latest = res.row(0);
    ASSERT_NE(older.R, latest.R);

    Grid* results = w->grid("Grid1");
    results->setCurrent(2, 0);  // the older row
    ASSERT_TRUE(WithDialog("K21", [&](TOptDlgBox& dlg) {
        EXPECT_EQ(Text(dlg, "LMRa"), Field(older.R));
        EXPECT_EQ(Text(dlg, "LMXa"), Field(older.X));
        EXPECT_EQ(Text(dlg, "TankX"), Field(std::fabs(double(older.X))));
        EXPECT_EQ(Text(dlg, "TankF"), QStringLiteral("14.0"));  // the calculation frequency
        EXPECT_TRUE(dlg.findChild<QCheckBox*>("FixFreq")->isChecked());
        EXPECT_EQ(Text(dlg, "SMR"), Field(older.R));
        EXPECT_EQ(Text(dlg, "QMRL2"), Field(older.R));
    }));

    results->setCurrentIndex(QModelIndex());  // no row: the latest result
    ASSERT_EQ(results->currentRow(), 0);
    ASSERT_TRUE(WithDialog("K21", [&](TOptDlgBox& dlg) {
        EXPECT_EQ(Text(dlg, "LMRa"), Field(latest.R));
        EXPECT_EQ(Text(dlg, "LMXa"), Field(latest.X));
    }));
}

TEST_F(ToolsDlgTest, OpensWithTheFocusedLoadsOwnValues) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("loaded_vertical.kva")));
    d().loads[0].C() = 100;  // L 21.8 uH and C 100 pF: a tank of its own resonance
    w->pages()->setCurrentIndex(0);
    Grid* loads = w->grid("Grid4");
    loads->setFocus();
    loads->setCurrent(1, 3);
    QApplication::processEvents();
    ASSERT_TRUE(WithDialog("O1", [&](TOptDlgBox& dlg) {
        EXPECT_EQ(Text(dlg, "TankL"), QStringLiteral("21.8"));
        EXPECT_EQ(Text(dlg, "TankC"), QStringLiteral("100.0"));
        // Both given: the frequency is not fixed but follows their resonance.
        EXPECT_FALSE(dlg.findChild<QCheckBox*>("FixFreq")->isChecked());
        EXPECT_EQ(Text(dlg, "TankF"), Field(1 / (2 * M_PI * std::sqrt(21.8e-6 * 100e-12)) / 1e6));
        // The stub holds the tank's capacitor, open at its end.
        EXPECT_EQ(Text(dlg, "StubValue"), QStringLiteral("100.0"));
        EXPECT_EQ(dlg.findChild<QLabel*>("CLCUnit")->text(), QStringLiteral("pF"));
        EXPECT_TRUE(dlg.findChild<QAbstractButton*>("CStub_0")->isChecked());
        // An LC load gives no resistance: the matching pages take 50 ohm.
        EXPECT_EQ(Text(dlg, "LMRa"), QStringLiteral("50.0"));
        EXPECT_EQ(Text(dlg, "LMXa"), QStringLiteral("0.0"));
    }));

    // The same command from another page ignores the loads.
    w->pages()->setCurrentIndex(2);
    ASSERT_TRUE(WithDialog("K21", [&](TOptDlgBox& dlg) {
        EXPECT_EQ(Text(dlg, "TankL"), QStringLiteral("0.0"));
        EXPECT_TRUE(dlg.findChild<QCheckBox*>("FixFreq")->isChecked());
    }));
}

TEST_F(ToolsDlgTest, EntriesRecalculateAndWritingNeverTriggersAnEntry) {
    TOptDlgBox dlg(w.get(), CalculatorOpening{0, 0, 0, 50, 14.05}, w->doc().settings(), w->doc().ground, 1.0);
    CalculatorPages& p = dlg.pages();
    dlg.findChild<QLineEdit*>("TankX")->setText("200");
    EXPECT_EQ(Text(dlg, "TankL"), QStringLiteral("2.265551"));
    EXPECT_EQ(Text(dlg, "TankC"), QStringLiteral("56.63877"));
    EXPECT_TRUE(dlg.findChild<QLabel*>("TankWl")->text().startsWith("wl  = 21.338m\n1/2 = 10.669m"));
    // Text that is no number, and a value out of range, are ignored.
    dlg.findChild<QComboBox*>("TankF")->setEditText("abc");
    dlg.findChild<QComboBox*>("TankF")->setEditText("0");
    EXPECT_EQ(p.tank.frequency, 14.05);

    // The coil's L computes the diameter; had writing D counted as typing it,
    // the turns would follow from the rounded D and no longer be 10 exactly.
    dlg.ShowPage(CalculatorPage::Coil);
    EXPECT_EQ(p.coil.l, p.tank.l);  // the coil took the tank's L when shown
    dlg.findChild<QLineEdit*>("CoilL")->setText("15.29");
    EXPECT_EQ(p.coil.turns, 10);
    EXPECT_NEAR(p.coil.diameter, 10, 1e-3);
    EXPECT_EQ(Text(dlg, "CoilD"), Field(p.coil.diameter));
    EXPECT_EQ(Text(dlg, "CoilL"), QStringLiteral("15.29"));  // the field typed into keeps its text

    // The stub: only "User" lets K and Zo be typed; a short stub with X = Zo is λ/8.
    dlg.ShowPage(CalculatorPage::Stub);
    EXPECT_FALSE(dlg.findChild<QLineEdit*>("StubK")->isEnabled());
    dlg.findChild<QComboBox*>("LineType")->setCurrentIndex(kUserLineType);
    EXPECT_TRUE(dlg.findChild<QLineEdit*>("StubK")->isEnabled());
    EXPECT_EQ(Text(dlg, "StubZo"), QStringLiteral("600.0"));
    dlg.findChild<QAbstractButton*>("CStub_1")->click();
    dlg.findChild<QLineEdit*>("StubX")->setText("600");
    EXPECT_NEAR(p.stub.length, double(0.98f) * 2.998e8 / 14.05e6 * 100 / 8, 1e-9);
    EXPECT_EQ(dlg.findChild<QLabel*>("CLCType")->text(), QStringLiteral("L"));
    dlg.findChild<QLineEdit*>("StubLength")->setText("0");
    EXPECT_EQ(Text(dlg, "StubX"), QStringLiteral("0.0"));  // short at length 0
    dlg.findChild<QAbstractButton*>("CStub_0")->click();
    EXPECT_EQ(Text(dlg, "StubX"), QStringLiteral("-9.999999e+37"));
    EXPECT_TRUE(dlg.findChild<QLabel*>("StubFo")->text().isEmpty());

    // The L network and its schematic's values.
    dlg.ShowPage(CalculatorPage::LMatch);
    dlg.findChild<QLineEdit*>("LMRa")->setText("25");
    EXPECT_EQ(p.lmatch.network.xs, 25);
    EXPECT_EQ(p.lmatch.network.xp, -50);
    dlg.findChild<QAbstractButton*>("MXSel_1")->click();
    EXPECT_EQ(p.lmatch.network.xs, -25);
    EXPECT_EQ(p.lmatch.network.xp, 50);
}

TEST_F(ToolsDlgTest, PulseLimitSavedReachesTheEngineAndTheSettingsFile) {
    const std::string ini = dir_ + "/Kavro.ini";
    TMainWnd::Options o;
    o.programFolder = dir_;
    o.settingsPath = ini;
    TMainWnd main(platform, o);
    main.show();
    QApplication::processEvents();
    auto open = [&](const char* pulses, const char* font, const char* button) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (auto* dlg = qobject_cast<TOptDlgBox*>(QApplication::activeModalWidget())) {
                seen = true;
                dlg->ShowPage(CalculatorPage::Settings);
                EXPECT_EQ(dlg->findChild<QComboBox*>("EditPls")->currentText(),
                          QString::number(main.doc().settings().pmax));
                dlg->findChild<QComboBox*>("EditPls")->setEditText(pulses);
                dlg->findChild<QComboBox*>("EditFont")->setEditText(font);
                dlg->findChild<QPushButton*>(button)->click();
            }
        });
        main.action("K21")->trigger();
        return seen;
    };

    // Leaving without saving keeps everything.
    ASSERT_TRUE(open("2048", "2", "CancelBtn"));
    EXPECT_EQ(main.doc().settings().pmax, kDefaultPulseLimit);
    EXPECT_EQ(main.doc().engine().maxPulses(), kDefaultPulseLimit);
    EXPECT_FALSE(ReadFileBytes(ini).has_value());

    ASSERT_TRUE(open("2048", "2", "SaveBtn"));
    EXPECT_EQ(main.doc().settings().pmax, 2048);
    EXPECT_EQ(main.doc().engine().maxPulses(), 2048);
    EXPECT_EQ(main.doc().settings().fontSize, 2);
    EXPECT_EQ(main.geometryPage()->fontSize, 2);  // the pages lay out again
    const std::optional<std::string> text = ReadFileBytes(ini);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("PMAX=2048"), std::string::npos);
    EXPECT_NE(text->find("FontSize=2"), std::string::npos);
}

}  // namespace
}  // namespace kavro::gui
