#pragma once

// A named pipe for the tests of readers that must refuse one. Should a reader
// open it anyway and wait for a writer, a helper thread plays the writer and
// goes again at once: the reader then sees an empty file, and the test fails
// instead of hanging.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TFifoFixture {
public:
    // Systems without named pipes make none (made() is false).
    explicit TFifoFixture(const QString& path)
        : m_path(QFile::encodeName(path)) {
#ifdef Q_OS_UNIX
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
#endif
        if (m_made)
            m_writer = std::thread([this] { PlayWriter(); });
    }
    ~TFifoFixture() {
        m_stop = true;
        if (m_writer.joinable())
            m_writer.join();
    }
    TFifoFixture(const TFifoFixture&) = delete;
    TFifoFixture& operator=(const TFifoFixture&) = delete;

    bool made() const {
        return m_made;
    }

private:
    void PlayWriter() {
        while (!m_stop) {
#ifdef Q_OS_UNIX
            // Succeeds only while some reader has the pipe open.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
#endif
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};
