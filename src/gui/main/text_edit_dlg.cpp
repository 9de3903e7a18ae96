/*
 * Shows the program's text viewer and editor and its "О программе" dialog. TTextEditDlg keeps the
 * text in pending_ and puts it into the editor only on the first show. EditText turns CRLF line
 * ends into LF for the editor and back into CRLF on return. It writes the caller's text, and
 * returns true, only when the dialog was accepted, was editable and its text was modified;
 * otherwise the text is left as it was.
 */
#include "main/text_edit_dlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::gui {

TTextEditDlg::TTextEditDlg(QWidget* parent, const QString& text, bool editable, const QString& caption)
    : QDialog(parent), pending_(text) {
    setObjectName("TTextEditDlg");
    // An empty caption falls back to the title of the antenna description editor.
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Правка файла  описания антенны *.kva") : caption);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo");
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A read-only dialog also hides "Да", so only "Отказ" or closing the window ends it.
    memo_->setReadOnly(!editable);
    ok_ = new QPushButton(QStringLiteral("Да"), this);
    ok_->setObjectName("OkBtn");
    cancel_ = new QPushButton(editable ? QStringLiteral("Отказ") : QStringLiteral("Отказ "), this);
    cancel_->setObjectName("CancelBtn");
    auto* font = new QPushButton(QStringLiteral("Шрифт"), this);
    ok_->setVisible(editable);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(font, &QPushButton::clicked, this, [this] {
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, memo_->font(), this);
        // A cancelled font dialog leaves the editor's font as it was.
        if (ok) memo_->setFont(f);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addLayout(buttons);
    resize(760, 560);
}

void TTextEditDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A large text appears after the window, under the hour-glass.
    if (filled_) return;
    // Set before filling, so a later show does not replace what the user has typed.
    filled_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    memo_->setPlainText(pending_);
    // Filling must not count as an edit: EditText returns false unless the user changed something.
    memo_->document()->setModified(false);
    QApplication::restoreOverrideCursor();
}

bool EditText(QWidget* parent, std::string& text, bool editable, const std::string& caption) {
    QString shown = QString::fromStdString(text);
    // "a\r\nb" is shown as two lines and returned as "a\r\nb"; lines that ended in a lone LF come
    // back with CRLF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TTextEditDlg dlg(parent, shown, editable, QString::fromStdString(caption));
    // Cancelling, a read-only dialog, or unchanged text all leave `text` untouched.
    if (dlg.exec() != QDialog::Accepted || !editable || !dlg.memo()->document()->isModified()) return false;
    QString edited = dlg.memo()->toPlainText();
    edited.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    text = edited.toStdString();
    return true;
}

TVerDspDlg::TVerDspDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TVerDspDlg");
    setWindowTitle(QStringLiteral("О программе"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    // %1 is filled with the application's version as set on QApplication.
    auto* text = new QLabel(QStringLiteral("<h2>KAVRO</h2>"
                                           "<p>Моделирование проволочных антенн</p>"
                                           "<p>Версия %1</p>"
                                           "<p>Метод моментов с импульсными базисными функциями, "
                                           "свободное пространство, идеальная и реальная земля.</p>")
                                .arg(QApplication::applicationVersion()),
                            this);
    text->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    resize(420, 220);
}

}  // namespace kavro::gui
