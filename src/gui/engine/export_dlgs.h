#pragma once
// The CSV exports of the File menu: the currents table, the near-field table
// (TNearSetDlg) and the angle/gain table (TFarSetDlg). Each command asks for its
// file and parameters on the window's thread and returns the work that writes
// the table, which the window runs on a worker thread.

#include "engine/engine.h"
#include "engine/export_commands.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QRadioButton;

namespace kavro {
class MainDocument;
struct FileRequest;
}

namespace kavro::gui {

class TNearSetDlg : public QDialog {
    Q_OBJECT
public:
    // `wavelength` is what "R" means in a typed value.
    TNearSetDlg(QWidget* parent, const NearTableSettings& settings, SaveChooser choose, const std::string& folder,
                double wavelength);
    const NearTableSettings& settings() const { return settings_; }
    void accept() override;
    QLineEdit* edit(const char* name) const;

private:
    NearTableSettings settings_;
    SaveChooser choose_;
    std::string folder_;
    double wavelength_;
    QRadioButton* electric_;
    QRadioButton* magnetic_;
};

class TFarSetDlg : public QDialog {
    Q_OBJECT
public:
    TFarSetDlg(QWidget* parent, const FarTableSettings& settings, SaveChooser choose, const std::string& folder,
               double wavelength);
    const FarTableSettings& settings() const { return settings_; }
    void accept() override;
    QLineEdit* edit(const char* name) const;

private:
    FarTableSettings settings_;
    SaveChooser choose_;
    std::string folder_;
    double wavelength_;
};

}  // namespace kavro::gui
