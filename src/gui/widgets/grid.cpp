/*
 * Connects core state to Qt's model/view. GridModel reads every cell and header through the
 * GridSource callbacks and writes edits through setCell, shifting each view row by one because
 * core row 0 is the header. Grid is the table view that owns the model and adds 1-based positions,
 * design-size scaling, an edit hook and focus signals. Reload keeps the row count equal to core's
 * by inserting or removing rows at the end, then marks every cell and header changed. setData
 * calls Reload after each write, because one edit can change other cells or the row count.
 */
#include "widgets/grid.h"

#include <QAbstractItemDelegate>
#include <QColor>
#include <QHeaderView>
#include <QLineEdit>

namespace kavro::gui {

GridModel::GridModel(GridSource source, QObject* parent) : QAbstractTableModel(parent), source_(std::move(source)) {
    // rows() counts the header, so a core table of 5 rows shows 4; max keeps a source of 0 rows at
    // 0.
    shownRows_ = std::max(0, source_.rows() - 1);
}

// A flat table: only the invisible root has children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.columns; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(source_.cell(index.row() + 1, index.column()));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignTop);
    // red is checked first, so a red cell stays red whatever rowColour returns.
    if (role == Qt::ForegroundRole && source_.red && source_.red(index.row() + 1, index.column()))
        return QColor(Qt::red);
    if (role == Qt::ForegroundRole && rowColour) return rowColour(index.row() + 1);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(source_.header(section));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // A source without setCell is read-only, so every edit is refused.
    if (role != Qt::EditRole || !index.isValid() || !source_.setCell) return false;
    const int row = index.row() + 1, col = index.column();
    const std::string text = value.toString().toStdString();
    // Leaving a cell without typing changes nothing.
    if (text == source_.cell(row, col)) return false;
    bool accepted = source_.setCell(row, col, text);
    // Reload runs even when the value is refused, so the cell shows core's text again instead of
    // the typed one.
    Reload();
    if (accepted && edited) edited(row, col);
    return accepted;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Column 0 is never editable.
    if (source_.setCell && index.column() > 0) f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::Reload() {
    const int rows = std::max(0, source_.rows() - 1);
    // Growing adds rows at the end: with 4 shown and core now at 7 rows, view rows 4 and 5 are
    // inserted.
    if (rows > shownRows_) {
        beginInsertRows(QModelIndex(), shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    } else if (rows < shownRows_) {
        // Shrinking removes from the end: with 6 shown and core at 3 rows, view rows 3 to 5 are
        // removed.
        beginRemoveRows(QModelIndex(), rows, shownRows_ - 1);
        shownRows_ = rows;
        endRemoveRows();
    }
    // With no rows, index(-1, ...) would be invalid, so nothing is signalled for the cells.
    if (shownRows_ > 0) emit dataChanged(index(0, 0), index(shownRows_ - 1, source_.columns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, source_.columns - 1);
}

Grid::Grid(const QString& name, GridSource source, const int* widths, QWidget* parent) : QTableView(parent) {
    setObjectName(name);
    // The column count is read before the source is moved into the model.
    const int columns = source.columns;
    model_ = new GridModel(std::move(source), this);
    setModel(model_);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // widths must hold at least one entry per column.
    for (int c = 0; c < columns; ++c) {
        designWidths.push_back(widths[c]);
        designWidth += widths[c];
        setColumnWidth(c, widths[c]);
    }
    verticalHeader()->setDefaultSectionSize(designRowHeight);
    // A table without the focus shows no selection, so it shows only in the table being edited.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(p);
}

int Grid::currentRow() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}
int Grid::currentCol() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void Grid::setCurrent(int row, int col) {
    // Rows are 1-based in core terms; a row outside 1..rowCount is ignored.
    if (row >= 1 && row <= model_->rowCount()) setCurrentIndex(model_->index(row - 1, col));
}

void Grid::TypeInto(int row, int col, const QString& text) {
    setFocus();
    setCurrent(row, col);
    QModelIndex i = model_->index(row - 1, col);
    if (!i.isValid()) return;
    // The qualified call skips this class's edit override, so editHook cannot divert a typed
    // value.
    if (!QTableView::edit(i, QAbstractItemView::EditKeyPressed, nullptr)) return;
    // Depending on the delegate, the open editor is either an index widget or the focus widget.
    if (auto* line = qobject_cast<QLineEdit*>(indexWidget(i) ? indexWidget(i) : focusWidget())) {
        line->setText(text);
        // Committing goes through setData, the same path as a user's edit.
        commitData(line);
        closeEditor(line, QAbstractItemDelegate::NoHint);
    }
}

void Grid::CloseEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    // RevertModelCache discards the typed text instead of writing it.
    if (QWidget* w = indexWidget(currentIndex()); w) closeEditor(w, QAbstractItemDelegate::RevertModelCache);
    else if (auto* line = qobject_cast<QLineEdit*>(focusWidget()); line && line->parentWidget() == viewport())
        closeEditor(line, QAbstractItemDelegate::RevertModelCache);
}

void Grid::ApplyScale(double kx, double ky) {
    // Widths scale from the design values: 80 at kx 1.5 becomes 120.
    for (size_t c = 0; c < designWidths.size(); ++c) setColumnWidth(int(c), int(designWidths[c] * kx));
    // Rows never go below 12 pixels and the header never below 14.
    verticalHeader()->setDefaultSectionSize(std::max(12, int(designRowHeight * ky)));
    horizontalHeader()->setFixedHeight(std::max(14, int(designRowHeight * ky)));
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only a trigger this view allows can reach the hook; a true answer means the hook handled it,
    // and returning false opens no editor.
    if (editHook && index.isValid() && trigger != QAbstractItemView::NoEditTriggers &&
        (trigger & editTriggers()) && editHook(index.row() + 1, index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The signal carries core row numbers, and 0, 0 when nothing is current.
    emit currentCellChanged(current.isValid() ? current.row() + 1 : 0, current.isValid() ? current.column() : 0);
}

void Grid::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    emit focusChanged(true);
}

void Grid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    emit focusChanged(false);
}

}  // namespace kavro::gui
