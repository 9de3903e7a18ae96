/*
 * Carries out the Platform's message boxes and event processing with Qt. Every public call goes
 * through Box. On the window's thread it shows the box at once; on a worker it runs the box on the
 * window's thread with a blocking queued call. ShowBox maps the button pressed to 1 for Yes, 2 for
 * No and 3 for anything else.
 */
#include "main/qt_platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace kavro::gui {

namespace {

// When the program has no active window this is null, and the box has no parent.
QWidget* Owner() { return QApplication::activeWindow(); }

int ShowBox(QMessageBox::Icon icon, const QString& caption, const std::string& text, bool yesNo, bool cancel) {
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::NoButton, Owner());
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancelButton = nullptr;
    if (yesNo) {
        yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        if (cancel) cancelButton = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        // Yes is the default, and Escape picks Cancel when it is offered, otherwise No.
        box.setEscapeButton(cancel ? cancelButton : no);
    } else {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    // With an owner only that window is blocked; without one the whole application is.
    box.setWindowModality(Owner() ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == yes) return 1;
    if (clicked && clicked == no) return 2;
    // Cancel, OK, or closing the box without a button all give 3.
    return 3;
}

// A run on a worker thread asks through the window's thread and waits for the answer.
int Box(QMessageBox::Icon icon, const char* caption, const std::string& text, bool yesNo, bool cancel) {
    const QString title = QString::fromUtf8(caption);
    if (QThread::currentThread() == qApp->thread()) return ShowBox(icon, title, text, yesNo, cancel);
    // Stays 3 if the queued call never runs the box.
    int answer = 3;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = ShowBox(icon, title, text, yesNo, cancel); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace

void QtPlatform::ShowErrorText(const std::string& text) { Box(QMessageBox::Critical, "!!!", text, false, false); }

void QtPlatform::ShowInfoText(const std::string& text) { Box(QMessageBox::Warning, "Инфо", text, false, false); }

bool QtPlatform::AskYesNoText(const std::string& text) {
    // Only Yes counts; No, and Escape (which picks No), return false.
    return Box(QMessageBox::Question, "KAVRO", text, true, false) == 1;
}

Answer QtPlatform::AskYesNoCancelText(const std::string& caption, const std::string& text) {
    switch (Box(QMessageBox::Question, caption.c_str(), text, true, true)) {
        case 1: return Answer::Yes;
        case 2: return Answer::No;
        default: return Answer::Cancel;
    }
}

void QtPlatform::ProcessEvents() {
    // On a worker thread this does nothing.
    if (QThread::currentThread() == qApp->thread()) QApplication::processEvents();
}

}  // namespace kavro::gui
