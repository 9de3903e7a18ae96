#pragma once
// A string grid over core state: every text it shows and every edit it takes
// goes through the callbacks, so the grid holds no data of its own. Row 0 of
// the grid as core counts it is the header; the view's rows are core rows 1...
// A typed value is applied when the cell editor closes (Enter, TAB, another
// cell, focus elsewhere), not on every keystroke.

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include <functional>
#include <string>
#include <vector>

namespace kavro::gui {

struct GridSource {
    int columns = 0;
    std::function<int()> rows;                          // core rows including the header
    std::function<std::string(int col)> header;
    std::function<std::string(int row, int col)> cell;  // row >= 1
    std::function<bool(int row, int col, const std::string&)> setCell;  // empty: read-only
    std::function<bool(int row, int col)> red = {};  // cells drawn in red (optional)
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(GridSource source, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Core state changed: rows follow the count, every cell and header is read again.
    void Reload();
    // Called after an accepted edit (the counters, other tables, the title...).
    std::function<void(int row, int col)> edited;
    // The text colour of a row (1-based); empty: the default.
    std::function<QColor(int row)> rowColour;

private:
    GridSource source_;
    int shownRows_ = 0;
};

class Grid : public QTableView {
    Q_OBJECT
public:
    Grid(const QString& name, GridSource source, const int* widths, QWidget* parent);
    GridModel* gridModel() const { return model_; }
    // Current core row (0 when nothing is current) and column.
    int currentRow() const;
    int currentCol() const;
    void setCurrent(int row, int col);
    // Types `text` into a cell as a user would: open the editor, type, leave the cell.
    void TypeInto(int row, int col, const QString& text);
    // The column widths at the design size; scaled with the grid's width.
    std::vector<int> designWidths;
    int designWidth = 0, designRowHeight = 20;
    void ApplyScale(double kx, double ky);
    // Opening the editor of a column may do something else instead (the load type menu).
    std::function<bool(int row, int col)> editHook;
    // Drops the text of an open editor.
    void CloseEditor();

signals:
    void currentCellChanged(int row, int col);
    void focusChanged(bool in);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    GridModel* model_;
};

}  // namespace kavro::gui
