// Another program on the display, for the drags out of the report view: a
// window that takes text dropped on it and says on its standard output what
// came ("at x y" once shown, "enter <formats>", "leave", "drop <formats>" and
// then, for each text form, "<form> <bytes> <md5>"). It ends after a drop.
#include <QApplication>
#include <QCryptographicHash>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void Say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Target : public QWidget {
public:
    Target() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        Say("enter " + event->mimeData()->formats().join(',').toUtf8());
        if (event->mimeData()->hasText()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasText()) event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { Say("leave"); }
    void dropEvent(QDropEvent* event) override {
        const QMimeData* data = event->mimeData();
        Say("drop " + data->formats().join(',').toUtf8());
        for (const char* form : {"text/plain", "text/rtf"}) {
            if (!data->hasFormat(form)) continue;
            const QByteArray bytes = data->data(form);
            Say(QByteArray(form) + ' ' + QByteArray::number(bytes.size()) + ' ' +
                QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        }
        event->acceptProposedAction();
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(200, this, [this] {
            const QPoint at = mapToGlobal(QPoint(0, 0));
            Say("at " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Target target;
    target.setWindowTitle("drop target");
    target.resize(300, 300);
    target.move(argc > 2 ? QString(argv[1]).toInt() : 700, argc > 2 ? QString(argv[2]).toInt() : 0);
    target.show();
    return app.exec();
}
