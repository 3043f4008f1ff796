// SPDX-License-Identifier: MIT
#pragma once

// The application the shell starts for a test's own file type: winrecorder.exe beside the test,
// which writes the argument it was given and the directory it was started in to the file that
// OSTELION_RECORD names.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <windows.h>

#include <optional>
#include <string>

namespace winrecording {

inline bool setDefaultValue(HKEY root, const std::wstring &key, const std::wstring &value)
{
    HKEY h = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
        DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// For its lifetime files of the type (".ostrec") open with the recorder, through the class className:
// in the user's own classes and in the merged view of them, which is where Wine's shell looks. Each
// test takes a type and a class of its own, since tests run at once in one registry.
class RecorderAssociation {
public:
    RecorderAssociation(const std::wstring &type, const std::wstring &className)
        : m_type(type)
        , m_class(className)
    {
        const QString recorder = QDir::toNativeSeparators(
            QCoreApplication::applicationDirPath() + QStringLiteral("/winrecorder.exe"));
        const std::wstring command = L"\"" + recorder.toStdWString() + L"\" \"%1\"";
        m_made = QFile::exists(recorder);
        for (const auto &[root, prefix] : roots()) {
            m_made = m_made && setDefaultValue(root, prefix + m_type, m_class)
                && setDefaultValue(root, prefix + m_class + L"\\shell\\open\\command", command);
        }
    }
    ~RecorderAssociation()
    {
        for (const auto &[root, prefix] : roots()) {
            RegDeleteTreeW(root, (prefix + m_type).c_str());
            RegDeleteTreeW(root, (prefix + m_class).c_str());
        }
    }
    RecorderAssociation(const RecorderAssociation &) = delete;
    RecorderAssociation &operator=(const RecorderAssociation &) = delete;

    bool isMade() const { return m_made; }
    const std::wstring &className() const { return m_class; }

private:
    struct Root {
        HKEY root;
        std::wstring prefix;
    };
    static QList<Root> roots()
    {
        return { { HKEY_CURRENT_USER, L"Software\\Classes\\" }, { HKEY_CLASSES_ROOT, L"" } };
    }

    std::wstring m_type;
    std::wstring m_class;
    bool m_made = false;
};

struct Recorded {
    QString argument;
    QString directory;
};

// What the recorder wrote to record, once it has (it moves a whole record in place).
inline std::optional<Recorded> readRecord(const QString &record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray raw = file.readAll();
    const QStringList lines
        = QString(reinterpret_cast<const QChar *>(raw.constData()), raw.size() / 2).split(u'\n');
    if (lines.size() != 2)
        return std::nullopt;
    return Recorded { lines.at(0), lines.at(1) };
}

// A path as the plain form writes it: the extended form's prefix left out.
inline QString plain(QString path)
{
    if (path.startsWith(QLatin1String("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        return path.replace(0, 8, QStringLiteral("\\\\"));
    if (path.startsWith(QLatin1String("\\\\?\\")))
        return path.mid(4);
    return path;
}

// Wine's own ntdll says so; Windows has no such function.
inline bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace winrecording
