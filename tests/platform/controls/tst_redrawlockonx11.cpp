// SPDX-License-Identifier: MIT
#include "redrawlock.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// The redraw lock on a real X server without a compositor (Xvfb): there a window that another one
// uncovers gets back only what the program draws, and a locked window draws nothing, so the lock has
// to put its last picture back itself. The offscreen platform has no windows that cover each other.
namespace {

// A window of one colour.
class Plain : public QWidget {
public:
    explicit Plain(QColor colour)
        : m_colour(colour)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// What the X server shows at the middle of the widget's place on the screen.
QColor shownAt(const QWidget &widget)
{
    const QPoint middle = widget.mapToGlobal(widget.rect().center());
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, middle.x(), middle.y(), 1, 1);
    return shot.toImage().pixelColor(0, 0);
}

// Xvfb on a display of its own for as long as the test runs.
class XServer {
public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        const char *argv[]
            = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr };
        const int spawned
            = posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char **>(argv), environ);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            m_pid = 0;
            return false;
        }
        // the server writes its display number once it takes connections
        std::string display;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(fds[0]);
        if (display.empty())
            return false;
        setenv("DISPLAY", (":" + display).c_str(), 1);
        return true;
    }
    ~XServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = 0;
};

} // namespace

class TstRedrawLockOnX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uncoveredWhileLockedShowsItsLastPicture();
};

void TstRedrawLockOnX11::uncoveredWhileLockedShowsItsLastPicture()
{
    Plain window(Qt::red);
    window.setGeometry(100, 100, 200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(shownAt(window), QColor(Qt::red));

    // a handler has locked the window and waits, the event loop running, when another window comes
    // over it and goes again
    const RedrawLock lock(&window);
    {
        Plain cover(Qt::blue);
        cover.setGeometry(window.geometry());
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_COMPARE(shownAt(window), QColor(Qt::blue));
    }
    QTRY_COMPARE(shownAt(window), QColor(Qt::red));
    QVERIFY(!window.updatesEnabled());
}

int main(int argc, char **argv)
{
    XServer server;
    if (!server.start()) {
        std::fputs("no X server (Xvfb) could be started: skipped\n", stderr);
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TstRedrawLockOnX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_redrawlockonx11.moc"
