// The matching calculators: "СУ на LC" (an L network with its schematic),
// "СУ на линиях 1" (a line with loss, and two series sections) and
// "СУ на линиях 2" (a series section with a parallel stub).

#include "calculators/tools_pages.h"

#include "widgets/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavro::gui {

namespace {

// Draws a two-terminal element from a to b (a horizontal or vertical run): wire
// leads and, in the middle, a coil of four turns ('L') or two plates ('C').
void DrawElement(QPainter& g, QPointF a, QPointF b, char type) {
    // The element is centred between a and b; leads run from each end to `half` pixels short of
    // the midpoint.
    const QPointF mid = (a + b) / 2;
    // Only equal y counts as horizontal; any other pair of points is drawn as a vertical run.
    const bool horizontal = a.y() == b.y();
    const QPointF along = horizontal ? QPointF(1, 0) : QPointF(0, 1);
    const QPointF across = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    // For C the leads stop 5 px either side of the middle, leaving the 10 px plate gap. For L they
    // stop 20 px out, the 40 px that four 10 px turns fill.
    const double half = type == 'C' ? 5 : 20;
    g.drawLine(a, mid - along * half);
    g.drawLine(mid + along * half, b);
    if (type == 'C') {
        // Each plate is a 28 px bar across the run, at offsets −5 and +5 along it.
        for (double s : {-half, half}) g.drawLine(mid + along * s - across * 14, mid + along * s + across * 14);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // Turn centres sit at −15, −5, 5 and 15 px from mid, so the four 10 px arcs cover exactly
        // −20…20.
        const QPointF c = mid + along * (-half + 5 + 10 * i);
        const QRectF r(c.x() - 5, c.y() - 5, 10, 10);
        // Half circles bulging up (horizontal) or to the right (vertical).
        g.drawArc(r, horizontal ? 0 : -90 * 16, 180 * 16);
    }
}

// A white box with a line drawing, scaled to the box.
class Schematic : public QWidget {
public:
    Schematic(const char* name, QSize minimum, QWidget* parent) : QWidget(parent) {
        setObjectName(name);
        setMinimumSize(minimum);
    }

protected:
    virtual void Draw(QPainter& g, double w, double h) = 0;
    // Every repaint clears to white and sets an antialiased 1.5 px black pen before the subclass
    // draws, so Draw starts from a known state and gets the current widget size.
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.fillRect(rect(), Qt::white);
        g.setPen(QPen(Qt::black, 1.5));
        Draw(g, width(), height());
    }
};

// PBoxM: the network between the feeder (left) and the antenna (right), the
// shunt element at the side its topology puts it; an element of value 0 is
// left out (a series one becomes a plain wire).
class LNetworkBox : public Schematic {
public:
    LNetworkBox(const LMatchPage& page, QWidget* parent) : Schematic("PBoxM", {420, 230}, parent), page_(page) {}

protected:
    // Positions are fractions of the width between 40 px margins. With the shunt at the antenna it
    // stands at 72% and the series run spans 20–50%; otherwise the shunt is at 28% and the series
    // run spans 50–80%. For w = 420 (span 340) the shunt sits at x ≈ 284.8 and the series run at
    // 108–210.
    void Draw(QPainter& g, double w, double h) override {
        const double left = 40, right = w - 40, top = h * 0.3, bottom = h * 0.78;
        const bool shuntAtAntenna = page_.network.topology == LNetworkTopology::ShuntAtAntenna;
        const double shuntX = shuntAtAntenna ? left + (right - left) * 0.72 : left + (right - left) * 0.28;
        const double seriesA = shuntAtAntenna ? left + (right - left) * 0.2 : left + (right - left) * 0.5;
        const double seriesB = shuntAtAntenna ? left + (right - left) * 0.5 : left + (right - left) * 0.8;
        // Both elements are derived from the page on each paint, so a call to update() is all a
        // change needs to show.
        const LumpedElement shunt = LMatchShuntElement(page_);
        const LumpedElement series = LMatchSeriesElement(page_);

        // Terminals and the return line.
        for (double x : {left, right}) {
            g.drawEllipse(QPointF(x, top), 3, 3);
            g.drawEllipse(QPointF(x, bottom), 3, 3);
        }
        g.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        g.drawLine(QPointF(left, top), QPointF(seriesA, top));
        g.drawLine(QPointF(seriesB, top), QPointF(right, top));
        // A series element of value 0 becomes a straight wire, so the top line stays connected.
        if (series.value != 0)
            DrawElement(g, {seriesA, top}, {seriesB, top}, series.type);
        else
            g.drawLine(QPointF(seriesA, top), QPointF(seriesB, top));
        // A shunt element of value 0 is not drawn at all.
        if (shunt.value != 0) DrawElement(g, {shuntX, top}, {shuntX, bottom}, shunt.type);

        const QFontMetrics fm(font());
        // The font height is the line step for the stacked captions.
        const double line = fm.height();
        g.drawText(QPointF(4, bottom + line + 4), QStringLiteral("Rфидера"));
        const QString ant = QStringLiteral("Rант+jXант");
        // The antenna caption is right-aligned by measuring its width, so it ends 4 px from the
        // right edge.
        g.drawText(QPointF(w - 4 - fm.horizontalAdvance(ant), bottom + line + 4), ant);
        if (series.value != 0) {
            // Three captions stack above the series element, ending 14 px above the top line: type
            // letter, value, then reactance xs.
            const double x = (seriesA + seriesB) / 2 - 30;
            g.drawText(QPointF(x, top - 14 - 2 * line), QString(QChar::fromLatin1(series.type)));
            g.drawText(QPointF(x, top - 14 - line), Q(ElementValueText(series)));
            g.drawText(QPointF(x, top - 14), Q(ReactanceText(page_.network.xs)));
        }
        if (shunt.value != 0) {
            // The shunt captions sit 22 px to the right of the element, roughly centred between
            // the top and bottom lines: type letter, value, reactance xp.
            const double x = shuntX + 22, y = (top + bottom) / 2 - line;
            g.drawText(QPointF(x, y), QString(QChar::fromLatin1(shunt.type)));
            g.drawText(QPointF(x, y + line), Q(ElementValueText(shunt)));
            g.drawText(QPointF(x, y + 2 * line), Q(ReactanceText(page_.network.xp)));
        }
    }

private:
    // The box reads the tab's LMatchPage through this reference on every paint; it holds no copy.
    const LMatchPage& page_;
};

// The arrangement of "СУ на линиях 2": the series section L1 from the load, and
// the stub L2 across the line where the section ends.
class StubMatchPicture : public Schematic {
public:
    explicit StubMatchPicture(QWidget* parent) : Schematic("SMPicture", {300, 150}, parent) {}

protected:
    void Draw(QPainter& g, double w, double h) override {
        // `right` stops 50 px short of the edge to leave room for the 18 px load box and the ZL
        // caption. The conductors are 14 px apart, and the joint is 35% of the way from the input.
        const double left = 40, right = w - 50, top = h * 0.22, gap = 14, joint = left + (right - left) * 0.35;
        const double stubEnd = h - 20;
        // The two conductors from the input (left) to the load (right).
        for (double y : {top, top + gap}) g.drawLine(QPointF(left, y), QPointF(right, y));
        // The load is drawn as a box straddling both conductors, 6 px beyond each.
        g.drawRect(QRectF(right, top - 6, 18, gap + 12));
        // The stub hangs from the joint.
        for (double x : {joint, joint + gap}) g.drawLine(QPointF(x, top + gap), QPointF(x, stubEnd));
        const QFontMetrics fm(font());
        // Adding half the ascent to the middle of the gap puts the text's baseline so the caption
        // sits centred on the pair of lines.
        g.drawText(QPointF(4, top + gap / 2 + fm.ascent() / 2), QStringLiteral("Zi"));
        g.drawText(QPointF(right + 22, top + gap / 2 + fm.ascent() / 2), QStringLiteral("ZL"));
        g.drawText(QPointF((joint + right) / 2 - 8, top - 6), QStringLiteral("L1"));
        g.drawText(QPointF(joint + gap + 6, (top + stubEnd) / 2), QStringLiteral("L2"));
    }
};

// ---------------------------------------------------------------- "СУ на LC"

class LMatchTab : public ToolsPage {
public:
    LMatchTab(ToolsContext& c, QWidget* parent) : ToolsPage(c, CalculatorPage::LMatch, parent) {
        LMatchPage& m = p_.lmatch;
        auto get = [&m](double LMatchPage::*member) { return [&m, member] { return m.*member; }; };
        // get and enter bind each edit to a LMatchPage member and to EnterLMatch with its field
        // id.
        auto enter = [&m](LMatchField f) { return [&m, f](double v) { return EnterLMatch(m, f, v); }; };
        auto* grid = new QGridLayout;
        Row(grid, 0, QStringLiteral("Частота"),
            FrequencyBox("LMFreq", get(&LMatchPage::frequency), enter(LMatchField::Frequency)), QStringLiteral("MHz"));
        Row(grid, 1, QStringLiteral("Rант"), Edit("LMRa", get(&LMatchPage::ra), enter(LMatchField::Ra)),
            QStringLiteral("Ом"));
        Row(grid, 2, QStringLiteral("jXант"), Edit("LMXa", get(&LMatchPage::xa), enter(LMatchField::Xa)),
            QStringLiteral("Ом"));
        Row(grid, 3, QStringLiteral("Rфидера"), Edit("LMRf", get(&LMatchPage::rf), enter(LMatchField::Rf)),
            QStringLiteral("Ом"));
        auto* box = new QGroupBox(this);
        // The button id is cast to LNetworkKind in the handler below, so the two labels must stay
        // in that enum's order.
        kind_ = Radios(box, "MXSel", {"Конденсатор параллельно", "Конденсатор последовательно"});
        connect(kind_, &QButtonGroup::idToggled, this, [this](int kind, bool on) {
            // Only the newly checked button is acted on; the unchecked one also emits idToggled.
            if (!on) return;
            // SetLMatchKind returns nothing, so the lambda reports true to Entry.
            Entry(nullptr, [&] {
                SetLMatchKind(p_.lmatch, static_cast<LNetworkKind>(kind));
                return true;
            });
        });
        grid->addWidget(box, 4, 0, 1, 3);
        // The schematic gets a reference to p_.lmatch and reads it directly while painting.
        box_ = new LNetworkBox(m, this);
        auto* layout = new QHBoxLayout(this);
        auto* column = new QVBoxLayout;
        column->addLayout(grid);
        column->addStretch();
        layout->addLayout(column);
        // Stretch factor 1 gives the schematic all spare width; the edits keep their natural
        // width.
        layout->addWidget(box_, 1);
    }

protected:
    void WriteOther(QWidget*) override {
        Check(kind_, static_cast<int>(p_.lmatch.kind));
        // Repainting is needed because the picture is not an edit: nothing else refreshes it after
        // an entry.
        box_->update();
    }

private:
    QButtonGroup* kind_;
    LNetworkBox* box_;
};

// ---------------------------------------------------------------- "СУ на линиях 1"

class LineTab : public ToolsPage {
public:
    LineTab(ToolsContext& c, QWidget* parent) : ToolsPage(c, CalculatorPage::Line1, parent) {
        auto* upper = new QGroupBox(QStringLiteral("Отрезок линии"), this);
        auto* u = new QGridLayout(upper);
        u->addWidget(new QLabel(QStringLiteral("R")), 0, 1);
        u->addWidget(new QLabel(QStringLiteral("jX")), 0, 2);
        u->addWidget(new QLabel(QStringLiteral("Zвх")), 1, 0);
        // Number binds each edit to a LinePage member and its LineField, like the get/enter pairs
        // on the other pages.
        u->addWidget(Number("QMRi", &LinePage::ri, LineField::Ri), 1, 1);
        u->addWidget(Number("QMXi", &LinePage::xi, LineField::Xi), 1, 2);
        // The SWR labels sit beside the input and load impedances and are filled by WriteOther.
        swrIn_ = Label(this, QString(), "QMSwrIn");
        u->addWidget(swrIn_, 1, 3);
        u->addWidget(new QLabel(QStringLiteral("ZL")), 2, 0);
        u->addWidget(Number("QMRL", &LinePage::rl, LineField::RL), 2, 1);
        u->addWidget(Number("QMXL", &LinePage::xl, LineField::XL), 2, 2);
        swrLoad_ = Label(this, QString(), "QMSwrLoad");
        u->addWidget(swrLoad_, 2, 3);
        Row(u, 3, QStringLiteral("Zo"), Number("QMZo", &LinePage::zo, LineField::Zo), QStringLiteral("Ом"));
        Row(u, 4, QStringLiteral("Длина"), Number("QMLength", &LinePage::length, LineField::Length),
            QStringLiteral("wl"));
        Row(u, 5, QStringLiteral("Потери"), Number("QMLoss", &LinePage::loss, LineField::Loss), QStringLiteral("dB"));
        fix_ = new QCheckBox(QStringLiteral("Фиксировать Ri"), upper);
        fix_->setObjectName("QMSel");
        connect(fix_, &QCheckBox::toggled, this, [this](bool on) {
            // The flag goes through SetLineFixRi, and only while ctx_.entries is set.
            if (ctx_.entries) SetLineFixRi(p_.line, on);
        });
        u->addWidget(fix_, 6, 1, 1, 3);
        u->setColumnStretch(4, 1);

        auto* lower = new QGroupBox(QStringLiteral("Два последовательных отрезка"), this);
        auto* l = new QGridLayout(lower);
        l->addWidget(new QLabel(QStringLiteral("R")), 0, 1);
        l->addWidget(new QLabel(QStringLiteral("jX")), 0, 2);
        l->addWidget(new QLabel(QStringLiteral("ZL")), 1, 0);
        l->addWidget(Number("QMRL2", &LinePage::rl2, LineField::RL2), 1, 1);
        l->addWidget(Number("QMXL2", &LinePage::xl2, LineField::XL2), 1, 2);
        l->addWidget(new QLabel(QStringLiteral("Ri")), 2, 0);
        l->addWidget(Number("QMRi2", &LinePage::ri2, LineField::Ri2), 2, 1);
        swrSections_ = Label(this, QString(), "QMSwr2");
        l->addWidget(swrSections_, 2, 2, 1, 2);
        l->addWidget(new QLabel(QStringLiteral("Zo")), 3, 1);
        l->addWidget(new QLabel(QStringLiteral("L (wl)")), 3, 2);
        l->addWidget(new QLabel(QStringLiteral("Линия 1 (вход)")), 4, 0);
        l->addWidget(Number("QMZo1", &LinePage::zo1, LineField::Zo1), 4, 1);
        l->addWidget(Number("QML1", &LinePage::l1, LineField::L1), 4, 2);
        l->addWidget(new QLabel(QStringLiteral("Линия 2 (нагрузка)")), 5, 0);
        l->addWidget(Number("QMZo2", &LinePage::zo2, LineField::Zo2), 5, 1);
        l->addWidget(Number("QML2", &LinePage::l2, LineField::L2), 5, 2);
        auto* tune = new QPushButton(QStringLiteral("Настроить"), lower);
        tune->setObjectName("QMBtn");
        // autoDefault is off, so the button does not become a default button that Enter inside a
        // dialog would press.
        tune->setAutoDefault(false);
        connect(tune, &QPushButton::clicked, this, [this] {
            Entry(nullptr, [&] {
                // TuneLineSections changes the page, and the SWR label is then refreshed by
                // WriteOther.
                TuneLineSections(p_.line);
                return true;
            });
        });
        l->addWidget(tune, 6, 1, 1, 2);
        l->setColumnStretch(4, 1);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(upper);
        layout->addWidget(lower);
        layout->addStretch();
    }

protected:
    void WriteOther(QWidget*) override {
        fix_->setChecked(p_.line.fixRi);
        swrIn_->setText(Q(LineInputSwrText(p_.line)));
        swrLoad_->setText(Q(LineLoadSwrText(p_.line)));
        swrSections_->setText(Q(LineSectionsSwrText(p_.line)));
    }

private:
    QLineEdit* Number(const char* name, double LinePage::*member, LineField f) {
        LinePage& line = p_.line;
        // Both closures capture p_.line by reference, so they read and write the tab's own page,
        // never a copy.
        return Edit(name, [&line, member] { return line.*member; },
                    [&line, f](double v) { return EnterLine(line, f, v); });
    }

    QCheckBox* fix_;
    QLabel* swrIn_;
    QLabel* swrLoad_;
    QLabel* swrSections_;
};

// ---------------------------------------------------------------- "СУ на линиях 2"

class StubMatchTab : public ToolsPage {
public:
    StubMatchTab(ToolsContext& c, QWidget* parent) : ToolsPage(c, CalculatorPage::Line2, parent) {
        StubMatchPage& s = p_.stubMatch;
        // get and enter bind the edits to StubMatchPage members and to EnterStubMatch.
        auto get = [&s](double StubMatchPage::*member) { return [&s, member] { return s.*member; }; };
        auto enter = [&s](StubMatchField f) { return [&s, f](double v) { return EnterStubMatch(s, f, v); }; };
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Нагрузка ZL")), 0, 0);
        auto* load = new QHBoxLayout;
        load->addWidget(Edit("SMR", get(&StubMatchPage::r), enter(StubMatchField::R)));
        load->addWidget(new QLabel(QStringLiteral("+j")));
        load->addWidget(Edit("SMX", get(&StubMatchPage::x), enter(StubMatchField::X)));
        grid->addLayout(load, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Ом")), 0, 2);
        Row(grid, 1, QStringLiteral("Zo"), Edit("SMZo", get(&StubMatchPage::zo), enter(StubMatchField::Zo)),
            QStringLiteral("Ом"));
        Row(grid, 2, QStringLiteral("Коэффициент\nукорочения"),
            Edit("SMK", get(&StubMatchPage::factor), enter(StubMatchField::Factor)));
        Row(grid, 3, QStringLiteral("Частота"),
            FrequencyBox("SMFreq", get(&StubMatchPage::frequency), enter(StubMatchField::Frequency)),
            QStringLiteral("MHz"));
        Row(grid, 4, QStringLiteral("Zi"), Edit("SMZi", get(&StubMatchPage::zi), enter(StubMatchField::Zi)),
            QStringLiteral("Ом"));
        // "Настроить" runs ScanStubMatch over the page; WriteOther then shows its two results,
        // variant1 and variant2.
        auto* scan = new QPushButton(QStringLiteral("Настроить"), this);
        scan->setObjectName("SMCalcBtn");
        scan->setAutoDefault(false);
        connect(scan, &QPushButton::clicked, this, [this] {
            Entry(nullptr, [&] {
                ScanStubMatch(p_.stubMatch);
                return true;
            });
        });
        grid->addWidget(scan, 5, 1);

        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Each result box holds one label in the system's fixed-pitch font, selectable with the
        // mouse and top-left aligned for multi-line text.
        auto variant = [&](const char* title, const char* name) {
            auto* box = new QGroupBox(QString::fromUtf8(title), this);
            QLabel* label = Label(box, QString(), name);
            label->setFont(fixed);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            (new QVBoxLayout(box))->addWidget(label);
            return std::pair{box, label};
        };
        auto [box1, stat1] = variant("Вариант 1", "SMStat1");
        auto [box2, stat2] = variant("Вариант 2", "SMStat2");
        // The labels are kept so WriteOther can refill them after each entry.
        stat1_ = stat1;
        stat2_ = stat2;

        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        // The picture takes the spare height in the left column.
        left->addWidget(new StubMatchPicture(this), 1);
        auto* right = new QVBoxLayout;
        right->addWidget(box1);
        right->addWidget(box2);
        right->addStretch();
        auto* layout = new QHBoxLayout(this);
        layout->addLayout(left);
        // The result column takes the spare width.
        layout->addLayout(right, 1);
    }

protected:
    void WriteOther(QWidget*) override {
        // trimmed() drops leading and trailing whitespace, such as a final line break, from the
        // multi-line text.
        stat1_->setText(MultiLine(StubMatchSolutionText(p_.stubMatch.variant1)).trimmed());
        stat2_->setText(MultiLine(StubMatchSolutionText(p_.stubMatch.variant2)).trimmed());
    }

private:
    QLabel* stat1_;
    QLabel* stat2_;
};

}  // namespace

ToolsPage* NewLMatchPage(ToolsContext& c, QWidget* parent) { return new LMatchTab(c, parent); }
ToolsPage* NewLinePage(ToolsContext& c, QWidget* parent) { return new LineTab(c, parent); }
ToolsPage* NewStubMatchPage(ToolsContext& c, QWidget* parent) { return new StubMatchTab(c, parent); }

}  // namespace kavro::gui
