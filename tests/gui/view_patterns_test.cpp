// The pattern plots drawn on images, the pattern page, and the antenna view:
// selection by mouse, the view menu's source commands and its controls.

#include "app/antenna_view.h"
#include "app/document.h"
#include "widgets/grid.h"
#include "main/main_wnd.h"
#include "main/plot_boxes.h"
#include "main/view_page.h"
#include "model/context.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "results/cres.h"
#include "results/pattern_painter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "window_fixture.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace kavro::gui {
namespace {

// ------------------------------------------------------------------ plots on images

QImage WhiteImage(int w, int h) {
    // RGB32 pixels read back with alpha 255, so any pixel left untouched compares equal to
    // qRgb(255, 255, 255).
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// A grey level below 100 out of 255 counts as ink of a black line.
bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 100; }
bool Red(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return qRed(c) > 200 && qGreen(c) < 100 && qBlue(c) < 100;
}

// Every pixel that is not white lies within `radius` of (cx, cy).
bool InkWithin(const QImage& img, int cx, int cy, double radius) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255) && std::hypot(x - cx, y - cy) > radius) return false;
    return true;
}

TEST(PatternPlotImage, RingsAtTheirRadii) {
    struct Case {
        float value;  // dBi, reference 10
        int dy;       // pixels above the centre at azimuth 0, R = 200
    } cases[] = {{10, 200}, {0, 112}, {-40, 11}};  // 0 dB at R, -10 dB at 0.562 R, -50 dB at 0.056 R
    for (const Case& c : cases) {
        QImage img = WhiteImage(401, 401);
        QPainter p(&img);
        CDrawPtnH h;
        h.setArea(&p, 0, 0, 400, 400);
        h.setReference(10);
        std::vector<float> values(360, c.value);
        h.drawCurve(values, 1, 0x000000);
        p.end();
        EXPECT_TRUE(Dark(img, 200, 200 - c.dy)) << c.value;
        EXPECT_TRUE(Dark(img, 200 + c.dy, 200)) << c.value;   // azimuth 90 at the right
        // The extra 1.5 px allow for the width of the drawn line.
        EXPECT_TRUE(InkWithin(img, 200, 200, c.dy + 1.5)) << c.value;
    }
}

TEST(PatternPlotImage, NothingLeavesTheFrame) {
    for (float value : {-200.0f, 45.0f}) {  // far below and above the reference
        QImage img = WhiteImage(401, 401);
        QPainter p(&img);
        CDrawPtnH h;
        CDrawPtnV v;
        h.setArea(&p, 0, 0, 400, 400);
        v.setArea(&p, 0, 0, 400, 400);
        h.setReference(10);
        v.setReference(10);
        std::vector<float> horiz(360, value), vert(181, value);
        h.drawCurve(horiz, 2, 0x000000);
        v.drawCurve(vert, 2, 0x000000);
        p.end();
        // 200 dB below the reference the curve shrinks to within 2 px of the centre; 35 dB above
        // it the curve is held at R = 200, plus 1.5 px for the line.
        EXPECT_TRUE(InkWithin(img, 200, 200, value < 0 ? 2 : 201.5)) << value;
    }
}

TEST(PatternPlotImage, GridAndFrameStayInTheSquare) {
    QImage img = WhiteImage(500, 300);
    QPainter p(&img);
    CDrawPtnV v;
    // The radius is bounded by the height: half of 299, rounded down, gives 149. Only the upper
    // half is drawn, so rows 151 and below stay white.
    v.setArea(&p, 0, 0, 499, 299);  // R = 149, centre (249, 149)
    v.drawGrid(1);
    p.end();
    EXPECT_TRUE(Dark(img, 100, 0));     // the frame's top
    EXPECT_TRUE(Dark(img, 300, 149));   // the centre line closes the upper half
    for (int y = 151; y < 300; ++y)
        for (int x = 0; x < 500; ++x) ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

// One result row whose two polarisation sets lie 10 dB apart. Draw paints the whole page on an 802
// × 400 image and keeps the horizontal plot's centre and radius in plotH for pixel lookups.
class PatternPageImage : public ::testing::Test {
protected:
    void SetUp() override {
        r = std::make_unique<CRes>();
        GroundSettings g;
        r->newRow(g);
        r->angleStep = 1;
        r->gain = 10;
        r->horiz[0].fill(10);  // Gv on the 0 dB ring
        r->horiz[1].fill(0);   // Gh 10 dB down
        r->vert[0].fill(10);
        r->vert[1].fill(0);
    }
    QImage Draw(int choice) {
        QImage img = WhiteImage(802, 400);
        QPainter p(&img);
        CDrawPtnH h;
        CDrawPtnV v;
        DrawPatternPage(p, img.rect(), *r, choice, h, v);
        p.end();
        plotH = h.plot();
        return img;
    }
    std::unique_ptr<CRes> r;
    PolarPlot plotH{PolarKind::Horizontal};
};

TEST_F(PatternPageImage, BothPolarisationsStrongerBlackOtherRed) {
    // Gv lies on the 0 dB ring, Gh on the -10 dB ring; the grid is black, so
    // the red curve tells which set was drawn in which colour.
    const int x = 60;  // pixels right of the labelled spoke
    auto redNear = [&](const QImage& img, double ratio) {
        // The point on the circle of radius ratio × R that lies x pixels right of the centre has y
        // = cy − √((ratio·R)² − x²). Red ink is searched for within ±2 px of that row.
        const int y = plotH.cy - static_cast<int>(std::sqrt(std::pow(ratio * plotH.R, 2) - double(x * x)));
        for (int dy = -2; dy <= 2; ++dy)
            if (Red(img, plotH.cx + x, y + dy)) return true;
        return false;
    };
    r->hMaxGv = 10;
    r->hMaxGh = 0;
    // With Gv the stronger, Gh on the -10 dB ring (0.5623 R) is the red curve and the 0 dB ring is
    // not red.
    QImage img = Draw(3);
    EXPECT_TRUE(redNear(img, 0.5623));
    EXPECT_FALSE(redNear(img, 1.0));

    r->hMaxGv = 0;  // now the horizontal polarisation is the stronger one
    r->hMaxGh = 10;
    img = Draw(3);
    EXPECT_TRUE(redNear(img, 1.0));
    EXPECT_FALSE(redNear(img, 0.5623));

    r->hMaxGh = 0;  // equal: the vertical one is not stronger
    img = Draw(3);
    // On a tie the Gv curve on the 0 dB ring is the red one.
    EXPECT_TRUE(redNear(img, 1.0));
    img = Draw(0);  // one polarisation alone is black
    EXPECT_FALSE(redNear(img, 1.0));
}

TEST_F(PatternPageImage, NothingWithoutPatterns) {
    // An angle step of 0 means there are no patterns, so the page must stay white apart from pixel
    // (0, 0).
    r->angleStep = 0;
    const QImage img = Draw(3);
    EXPECT_TRUE(InkWithin(img, 0, 0, 0));
}

// ------------------------------------------------------------------ the main window

class ViewPageTest : public WindowTest {
protected:
    MainDocument& doc() { return w->doc(); }
    Grid* Grid2() { return w->grid("Grid2"); }
    TAntennaBox* Box() { return Control<TAntennaBox>("PBoxAnt"); }
    // Page 1 holds the antenna view. Processing events lets it lay out, so the box size used by
    // Pixel is its real one.
    void ShowView() {
        w->pages()->setCurrentIndex(1);
        QApplication::processEvents();
    }
    // The pixel of a model point in the antenna view as it is now.
    QPoint Pixel(const Vec3& p) {
        // Uses the document's projection for the box's current size, so it must be called after
        // the view has been fitted (AllViewBtn) and laid out.
        const ViewPixel q = doc().AntennaProjection(Box()->width(), Box()->height()).screen(p);
        return {q.x, q.y};
    }
    static Vec3 Middle(const Wire& wire) {
        return {(wire.X1 + wire.X2) / 2, (wire.Y1 + wire.Y2) / 2, (wire.Z1 + wire.Z2) / 2};
    }
};

TEST_F(ViewPageTest, PatternPageDrawsAfterStartAndFollowsWaveSel) {
    ASSERT_TRUE(doc().LoadAntenna(Example("yagi3_14150.kva")));
    w->pages()->setCurrentIndex(3);
    QWidget* box = Control<QWidget>("PBoxPtn");
    auto ink = [&] {
        const QImage img = box->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    // Nothing has been calculated, so every pixel of the pattern box is still white and "EleBtn"
    // stays disabled.
    EXPECT_EQ(ink(), 0);  // no patterns yet
    EXPECT_FALSE(Control<QPushButton>("EleBtn")->isEnabled());
    Calculate();
    w->pages()->setCurrentIndex(3);
    w->IdleUpdate();
    EXPECT_TRUE(Control<QPushButton>("EleBtn")->isEnabled());
    const int both = ink();
    EXPECT_GT(both, 1000);
    Control<QComboBox>("WaveSel")->setCurrentIndex(2);
    EXPECT_NE(ink(), both);
    EXPECT_EQ(Control<QWidget>("AntName4")->property("text").toString(), QStringLiteral("Yagi 3 el 14.15 MHz"));
}

TEST_F(ViewPageTest, ClickSelectsTheWireAndTheTableFollows) {
    ASSERT_TRUE(doc().LoadAntenna(Example("yagi3_14150.kva")));
    ShowView();
    w->findChild<QPushButton*>("AllViewBtn")->click();
    // Rows are 1-based and wires 0-based. Clicking in the order 3, 1, 2 makes every click change
    // the selection, so a click that did nothing would fail.
    for (int row : {3, 1, 2}) {
        QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(Middle(d().wires[row - 1])));
        EXPECT_EQ(Grid2()->currentRow(), row);
    }
    // Far from every wire nothing changes.
    QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(5, Box()->height() - 5));
    EXPECT_EQ(Grid2()->currentRow(), 2);
}

TEST_F(ViewPageTest, AStackCopySelectsItsDescribedWire) {
    ASSERT_TRUE(doc().LoadAntenna(Example("yagi3_14150.kva")));
    d().HC = 2;
    d().HW = 20;
    d().MarkChanged();
    ShowView();  // leaving the geometry page prepares the stacked working copy
    ASSERT_EQ(doc().workingCopy.get()->wireCount, 6);
    w->findChild<QPushButton*>("AllViewBtn")->click();
    // With HC = 2 the three wires are stacked into six; copy index 4 is the second wire of the
    // second copy, so described row 2 is selected.
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(Middle(doc().workingCopy.get()->wires[4])));
    EXPECT_EQ(Grid2()->currentRow(), 2);
}

TEST_F(ViewPageTest, MenuPlacesAndRemovesTheWireSource) {
    ASSERT_TRUE(doc().LoadAntenna(Example("yagi3_14150.kva")));  // one source at w2c
    ShowView();
    Grid2()->setCurrent(2, 1);
    // Actions are enabled and checked only when the popup is prepared, so each check follows a
    // PreparePopupAnt call.
    w->viewPage()->PreparePopupAnt();
    EXPECT_TRUE(w->action("K41")->isEnabled());
    EXPECT_TRUE(w->action("K40")->isEnabled());
    EXPECT_TRUE(w->action("K42")->isChecked());  // C
    EXPECT_FALSE(w->action("K44")->isChecked());
    for (const char* wire : {"KS5", "KM2", "KT3", "KC3"}) EXPECT_TRUE(w->action(wire)->isEnabled()) << wire;
    EXPECT_FALSE(w->action("K48")->isEnabled());  // wire 2 is not a combined wire

    w->action("K44")->trigger();  // move it to the end of the wire
    ASSERT_EQ(d().sourceCount, 1);
    EXPECT_EQ(d().sources[0].position, "w2e");
    EXPECT_EQ(d().sources[0].voltage, 1.0);
    w->viewPage()->PreparePopupAnt();
    EXPECT_TRUE(w->action("K44")->isChecked());

    Grid2()->setCurrent(3, 1);
    w->viewPage()->PreparePopupAnt();
    EXPECT_FALSE(w->action("K41")->isEnabled());  // no source on wire 3
    w->action("K43")->trigger();
    ASSERT_EQ(d().sourceCount, 2);
    EXPECT_EQ(d().sources[1].position, "w3b");
    EXPECT_DOUBLE_EQ(d().sources[0].voltage, 0.5);  // identical sources share the volt

    w->viewPage()->PreparePopupAnt();
    // Row 3 is still current, so K41 removes the source on wire 3 and leaves the moved one at w2e.
    w->action("K41")->trigger();
    ASSERT_EQ(d().sourceCount, 1);
    EXPECT_EQ(d().sources[0].position, "w2e");
    EXPECT_TRUE(d().modified);
}

TEST_F(ViewPageTest, SourceSubmenuNeedsRoomAndAConductingWire) {
    ASSERT_TRUE(doc().LoadAntenna(Example("yagi3_14150.kva")));
    ShowView();
    // Fills every free slot up to kMaxSources; after that only sourceCount limits the later
    // checks, not the entries left in the array.
    for (int i = d().sourceCount; i < kMaxSources; ++i) {
        d().sources[i].position = "w1c";
        d().sources[i].voltage = 1;
    }
    d().sourceCount = kMaxSources;
    Grid2()->setCurrent(3, 1);
    w->viewPage()->PreparePopupAnt();
    EXPECT_FALSE(w->action("K40")->isEnabled());  // 64 sources
    d().sourceCount = 1;
    d().wires[2].R = 0;
    w->viewPage()->PreparePopupAnt();
    EXPECT_FALSE(w->action("K40")->isEnabled());  // an insulated wire
    d().wires[2].R = 0.006;
    w->viewPage()->PreparePopupAnt();
    EXPECT_TRUE(w->action("K40")->isEnabled());
}

TEST_F(ViewPageTest, ControlsDriveTheView) {
    ASSERT_TRUE(doc().LoadAntenna(Example("yagi3_14150.kva")));
    ShowView();
    auto* ant3D = Control<QCheckBox>("Ant3D");
    auto* tilt = Control<QSlider>("TBarZDeg");
    auto* scale = Control<QSlider>("TBarSC");
    EXPECT_TRUE(ant3D->isChecked());
    EXPECT_TRUE(tilt->isEnabled());
    // Turning 3D off is stored in the settings as 0, so the test reads both the control and the
    // stored value.
    ant3D->setChecked(false);  // oblique: the tilt plays no part, the view is fitted
    w->IdleUpdate();
    EXPECT_EQ(doc().settings().ant3D, 0);
    EXPECT_FALSE(tilt->isEnabled());
    EXPECT_EQ(scale->value(), doc().antennaView.scalePos);
    const double oy = doc().antennaView.oy;
    EXPECT_NE(oy, 0);

    // "OrgBtn" resets both centre offsets, undoing the non-zero oy set by the fit.
    Control<QPushButton>("OrgBtn")->click();
    EXPECT_EQ(doc().antennaView.ox, 0);
    EXPECT_EQ(doc().antennaView.oy, 0);
    Control<QSlider>("TBarDeg")->setValue(90);
    EXPECT_EQ(doc().antennaView.alphaDeg, 90);

    // The current scale needs "Токи" and a valid result.
    auto* currents = Control<QSlider>("TBarCur");
    EXPECT_FALSE(currents->isEnabled());
    Calculate();
    w->IdleUpdate();
    EXPECT_TRUE(currents->isEnabled());
    Control<QCheckBox>("DspCur")->setChecked(false);
    w->IdleUpdate();
    EXPECT_FALSE(currents->isEnabled());
}

TEST_F(ViewPageTest, ViewShowsCurrentsAfterStartAndDoubleClickOpensTheWireEditor) {
    ASSERT_TRUE(doc().LoadAntenna(Example("yagi3_14150.kva")));
    ShowView();
    w->findChild<QPushButton*>("AllViewBtn")->click();
    // Counts strongly blue pixels: blue above 200 with red and green below 120.
    auto blueInk = [&] {
        const QImage img = Box()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                n += qBlue(c) > 200 && qRed(c) < 120 && qGreen(c) < 120;
            }
        return n;
    };
    EXPECT_EQ(blueInk(), 0);
    Calculate();
    // The page is shown again after the calculation so the box redraws with the new result.
    ShowView();
    EXPECT_GT(blueInk(), 50);  // horizontal wires carry blue current curves

    Grid2()->setCurrent(2, 1);
    QString opened;
    // Fires inside the modal wire editor opened by the double click, records its title and closes
    // it, so mouseDClick returns and no modal widget is left.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* dlg = QApplication::activeModalWidget()) {
            opened = dlg->windowTitle();
            dlg->close();
        }
    });
    QTest::mouseDClick(Box(), Qt::LeftButton, {}, Pixel(Middle(d().wires[1])));
    EXPECT_EQ(opened, QStringLiteral("Описание  провода  - Wire No.2"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ViewPageTest, CombinedWireJointsAreMarkedInBlue) {
    // One 10 m wire laid from end 1 in sections of 3, 3 and the rest.
    Wire& wire = d().wires[0];
    wire.X1 = 0, wire.X2 = 10, wire.Z1 = wire.Z2 = 5;
    // The negative radius equals the combined wire's code, which ties this wire to the sections
    // below.
    wire.R = -0.001;
    wire.Seg = 0;
    d().wireCount = 1;
    CombinedWire& c = d().combined[0];
    c.code = -0.001;
    // Sections of 3 m and 3 m laid from end 1 put the joints at x = 3 and x = 6 on the line z = 5.
    c.length = {3, 3, kRestOfWire};
    c.radius = {0.001, 0.002, 0.003};
    c.taper = 1;
    d().combinedCount = 1;
    d().sources[0].position = "w1c";
    d().sources[0].voltage = 1;
    d().sourceCount = 1;
    ASSERT_TRUE(doc().PrepareWorkingCopy());
    const AntennaPicture p = doc().AntennaPictureFor(400, 300, 0, 13, 10);
    const ViewProjection v = doc().AntennaProjection(400, 300);
    std::vector<ViewPixel> joints;
    // Joints are the blue squares; each joint's pixel is the midpoint of its square's two corner
    // points, compared with the projection of the expected points.
    for (const PictureItem& i : p.items)
        if (i.kind == PictureItem::Square && i.colour == kViewBlue)
            joints.push_back({(i.points[0].x + i.points[1].x) / 2, (i.points[0].y + i.points[1].y) / 2});
    EXPECT_EQ(joints, (std::vector<ViewPixel>{v.screen({3, 0, 5}), v.screen({6, 0, 5})}));
}

TEST_F(ViewPageTest, LoadingAFileResetsTheCentre) {
    doc().antennaView.ox = 3;
    doc().antennaView.oy = -2;
    // The earlier offsets 3 and −2 must not survive loading a file.
    ASSERT_TRUE(doc().LoadAntenna(Example("dipole.kva")));
    EXPECT_EQ(doc().antennaView.ox, 0);
    EXPECT_EQ(doc().antennaView.oy, 0);
}

}  // namespace
}  // namespace kavro::gui
