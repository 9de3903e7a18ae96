#pragma once
// Acting on a modal dialog: the command that opens it waits in its exec(), so
// the test's steps run from the event loop once the dialog is shown.

#include <QApplication>
#include <QTimer>

#include <functional>

namespace kavro::gui {

template <class D>
void OnModal(std::function<void(D&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dlg) return;
        timer->stop();
        timer->deleteLater();
        act(*dlg);
    });
    timer->start();
}

}  // namespace kavro::gui
