// SPDX-License-Identifier: MIT
#include "windrivesource.h"

#include "winnames.h"

#include <QTimer>

#include <windows.h>

namespace {

QStringList systemLogicalDrives()
{
    // "C:\", NUL, "Z:\", NUL, NUL
    std::wstring buffer(128, L'\0');
    for (;;) {
        const DWORD length = GetLogicalDriveStringsW(DWORD(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(size_t(length) + 1);
    }
    QStringList roots;
    size_t start = 0;
    while (start < buffer.size()) {
        const size_t end = buffer.find(L'\0', start);
        const size_t stop = end == std::wstring::npos ? buffer.size() : end;
        if (stop > start)
            roots.append(QString::fromWCharArray(buffer.data() + start, qsizetype(stop - start)));
        start = stop + 1;
    }
    return roots;
}

unsigned systemDriveType(const QString &root)
{
    return GetDriveTypeW(reinterpret_cast<const wchar_t *>(root.utf16()));
}

std::optional<QString> systemVolumeLabel(const QString &root)
{
    wchar_t label[MAX_PATH + 1] = {};
    // no message box for a drive without a medium: the caller learns it from the answer
    const QuietDriveErrors quiet;
    const BOOL answered = GetVolumeInformationW(reinterpret_cast<const wchar_t *>(root.utf16()), label,
        MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    if (!answered)
        return std::nullopt;
    return QString::fromWCharArray(label);
}

// Windows tells of a new drive letter only to a window (WM_DEVICECHANGE), and not at all of a share
// connected in another session: the letters are asked instead, which costs no volume a thing. Even
// that call may wait (Wine looks at its drive folders), so it is made on a thread of its own, one at a
// time: a tick that finds the last question still under way passes.
class LetterWatch : public DriveWatch {
public:
    explicit LetterWatch(std::function<QStringList()> letters)
        : m_letters(std::move(letters))
    {
        m_timer.setInterval(WinDriveSource::pollInterval);
        connect(&m_timer, &QTimer::timeout, this, &LetterWatch::ask);
        m_timer.start();
        ask();
    }
    Q_DISABLE_COPY_MOVE(LetterWatch)

private:
    void ask()
    {
        if (m_asking && !m_asking->work().isFinished())
            return;
        m_asking = BoundedAnswer<QStringList>::start(m_letters);
        m_asking->work().whenFinished(this, [this, asked = m_asking] {
            const std::optional<QStringList> now = asked->answer();
            if (!now)
                return;
            // the first answer tells too: the list may have been read before a letter came
            if (m_last && *now == *m_last)
                return;
            m_last = *now;
            Q_EMIT changed();
        });
    }

    std::function<QStringList()> m_letters;
    std::optional<QStringList> m_last;
    std::shared_ptr<BoundedAnswer<QStringList>> m_asking;
    QTimer m_timer;
};

} // namespace

WinDriveSource::WinDriveSource(Queries queries, std::chrono::milliseconds bound)
    : m_queries(std::move(queries))
    , m_bound(bound)
{
}

WinDriveSource::Queries WinDriveSource::systemQueries()
{
    return { systemLogicalDrives, systemDriveType, systemVolumeLabel };
}

bool WinDriveSource::answersAtOnce(unsigned type)
{
    return type == Fixed || type == RamDisk;
}

QString WinDriveSource::driveText(const QString &root)
{
    // the letter and its colon, in lower case as the classic list shows them
    return root.left(2).toLower();
}

QList<Drive> WinDriveSource::listLetters(const std::function<QStringList()> &letters, Labels &labels)
{
    QList<Drive> result;
    for (const QString &root : letters()) {
        if (root.size() < 2 || root.at(1) != u':')
            continue;
        const QByteArray bytes = wtf8FromUtf16(reinterpret_cast<const char16_t *>(root.utf16()), root.size());
        QString name;
        {
            const std::lock_guard<std::mutex> lock(labels.mutex);
            name = labels.byRoot.value(bytes);
        }
        result.append({ driveText(root), name, bytes });
    }
    return result;
}

QList<Drive> WinDriveSource::drives() const
{
    return listLetters(m_queries.logicalDrives, *m_labels);
}

std::function<QList<Drive>()> WinDriveSource::listing() const
{
    // copies only: the listing may come back after its source is gone
    return [letters = m_queries.logicalDrives, labels = m_labels] { return listLetters(letters, *labels); };
}

ReadinessProbe WinDriveSource::readinessProbe(const Drive &drive) const
{
    const QByteArray root = drive.rootBytes();
    const QString rootText = textFromWtf8(root);
    // copies only: the probe may outlive this source
    return [type = m_queries.driveType, label = m_queries.volumeLabel, labels = m_labels, root, rootText] {
        const unsigned kind = type(rootText);
        if (kind == NoRootDirectory)
            return false;
        const std::optional<QString> answer = label(rootText);
        if (!answer)
            return answersAtOnce(kind);
        const std::lock_guard<std::mutex> lock(labels->mutex);
        labels->byRoot.insert(root, *answer);
        return true;
    };
}

Drive WinDriveSource::answered(const Drive &drive) const
{
    Drive result = drive;
    const std::lock_guard<std::mutex> lock(m_labels->mutex);
    result.name = m_labels->byRoot.value(drive.rootBytes(), drive.name);
    return result;
}

std::unique_ptr<DriveWatch> WinDriveSource::watch() const
{
    return std::make_unique<LetterWatch>(m_queries.logicalDrives);
}

std::unique_ptr<DriveSource> makeSystemDriveSource()
{
    return std::make_unique<WinDriveSource>();
}
