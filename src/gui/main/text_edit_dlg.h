#pragma once
// The text editor dialog (antenna text, comment, help texts) and the about box.

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace kavro::gui {

class TTextEditDlg : public QDialog {
    Q_OBJECT
public:
    TTextEditDlg(QWidget* parent, const QString& text, bool editable, const QString& caption);
    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPlainTextEdit* memo_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QString pending_;
    bool filled_ = false;
};

// Shows `text` (CR LF line ends) modally; true when closed with "Да" after a
// change, and then `text` holds the new text with CR LF line ends.
bool EditText(QWidget* parent, std::string& text, bool editable, const std::string& caption);

class TVerDspDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVerDspDlg(QWidget* parent);
};

}  // namespace kavro::gui
