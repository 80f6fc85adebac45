#include "platform/base/Profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "platform/base/File.h"
#include "platform/base/Gbk.h"
#include "platform/base/Path.h"

namespace {

// Every call reads (and a write rewrites) the whole file under this lock, so
// that calls from several threads never see or make half an update.
std::mutex& ProfileLock() {
    static std::mutex lock;
    return lock;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name that ends with a lone lead byte would swallow the ']' or '=' written
// after it.
bool EndsWithLeadByte(std::string_view text) {
    size_t pos = 0;
    size_t last = 0;
    while (pos < text.size()) {
        last = pos;
        pos += platform::GbkCharLength(text.substr(pos));
    }
    return pos - last == 1 && platform::IsGbkLeadByte(static_cast<unsigned char>(text[last]));
}

// One line of an ini file, as the reading functions see it.
struct IniLine {
    enum Kind { Other, Section, Key } kind = Other; // Other: blank, comment or junk
    std::string_view name;
    std::string_view value;
    bool hasValue = false; // a key line without '=' names a key without a value
};

IniLine ParseLine(std::string_view raw) {
    IniLine line;
    std::string_view text = Trim(raw);
    if (text.empty() || text[0] == ';')
        return line;
    if (text[0] == '[') {
        // ']' may be the second byte of a GBK character; only a real one counts.
        size_t close = platform::GbkFind(text, ']', 1);
        if (close != std::string_view::npos) {
            line.kind = IniLine::Section;
            line.name = Trim(text.substr(1, close - 1));
        }
        return line;
    }
    line.kind = IniLine::Key;
    size_t equals = platform::GbkFind(text, '=');
    if (equals == std::string_view::npos) {
        line.name = text;
        return line;
    }
    line.name = Trim(text.substr(0, equals));
    line.value = Trim(text.substr(equals + 1));
    line.hasValue = true;
    return line;
}

// Reading a file: a file that is not there is not an error (it reads as empty
// and a write creates it); one that cannot be read must not be overwritten.
enum class LoadResult { Loaded, Missing, Failed };

// The lines of an ini file without their line ends ("\r\n" or "\n").
class IniFile {
public:
    LoadResult Load(const std::string& diskPath) {
        int fd = open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            m_error = errno;
            return m_error == ENOENT || m_error == ENOTDIR ? LoadResult::Missing : LoadResult::Failed;
        }
        std::string content;
        size_t used = 0;
        for (;;) {
            if (content.size() - used < 4096)
                content.resize(std::max<size_t>(2 * content.size(), 16384));
            ssize_t got = read(fd, content.data() + used, content.size() - used);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                m_error = errno;
                close(fd);
                return LoadResult::Failed;
            }
            if (got == 0)
                break;
            used += static_cast<size_t>(got);
        }
        close(fd);
        content.resize(used);
        for (size_t start = 0; start < content.size();) {
            size_t end = content.find('\n', start);
            if (end == std::string::npos)
                end = content.size();
            std::string_view line = std::string_view(content).substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            m_lines.emplace_back(line);
            start = end + 1;
        }
        return LoadResult::Loaded;
    }

    int Error() const { return m_error; }

    IniLine Line(size_t index) const { return ParseLine(m_lines[index]); }

    // The header line of the first section of that name; reads look there only.
    std::optional<size_t> FindSection(std::string_view name) const {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            IniLine line = Line(i);
            if (line.kind == IniLine::Section && platform::GbkEqualsNoCase(line.name, name))
                return i;
        }
        return std::nullopt;
    }

    // One past the last line of the section whose header is at header.
    size_t SectionEnd(size_t header) const {
        size_t i = header + 1;
        while (i < m_lines.size() && Line(i).kind != IniLine::Section)
            ++i;
        return i;
    }

    // One past the section's last key line (one past the header without keys).
    size_t AfterLastKey(size_t header) const {
        size_t after = header + 1;
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (Line(i).kind == IniLine::Key)
                after = i + 1;
        }
        return after;
    }

    std::optional<size_t> FindKey(size_t header, std::string_view key) const {
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            IniLine line = Line(i);
            if (line.kind == IniLine::Key && platform::GbkEqualsNoCase(line.name, key))
                return i;
        }
        return std::nullopt;
    }

    // The value of a key (trimmed, quotes kept); none for a missing section
    // or key, or a key line without '='.
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const {
        std::optional<size_t> header = FindSection(section);
        if (!header)
            return std::nullopt;
        std::optional<size_t> at = FindKey(*header, key);
        if (!at)
            return std::nullopt;
        IniLine line = Line(*at);
        return line.hasValue ? std::optional(line.value) : std::nullopt;
    }

    // Names of every section, once each, in file order.
    std::vector<std::string> SectionNames() const {
        std::vector<std::string> names;
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            IniLine line = Line(i);
            if (line.kind == IniLine::Section && !line.name.empty() &&
                seen.insert(platform::GbkFoldCase(line.name)).second)
                names.emplace_back(line.name);
        }
        return names;
    }

    // The keys of a section: the names of those with a value, once each; or
    // every key line as "name=value" (or "name" for a line without '=').
    std::vector<std::string> SectionKeys(std::string_view section, bool withValues) const {
        std::vector<std::string> keys;
        std::optional<size_t> header = FindSection(section);
        if (!header)
            return keys;
        std::unordered_set<std::string> seen;
        for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
            IniLine line = Line(i);
            if (line.kind != IniLine::Key)
                continue;
            if (withValues) {
                std::string entry(line.name);
                if (line.hasValue) {
                    entry += '=';
                    entry += line.value;
                }
                keys.push_back(std::move(entry));
            } else if (line.hasValue && !line.name.empty() &&
                       seen.insert(platform::GbkFoldCase(line.name)).second)
                keys.emplace_back(line.name);
        }
        return keys;
    }

    // Each change answers whether the file's text changed.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value) {
        std::optional<size_t> header = FindSection(section);
        if (!header) {
            std::string headerLine = "[";
            headerLine += section;
            headerLine += ']';
            m_lines.push_back(std::move(headerLine));
            m_lines.push_back(std::string(key) + "=" + std::string(value));
            return true;
        }
        if (std::optional<size_t> at = FindKey(*header, key)) {
            // The key keeps the letter case it has in the file.
            std::string line = std::string(Line(*at).name) + "=" + std::string(value);
            if (line == m_lines[*at])
                return false;
            m_lines[*at] = line;
            return true;
        }
        // A new key goes after the section's last key, before the blank lines
        // and comments that lead to the next section.
        size_t insertAt = AfterLastKey(*header);
        m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(insertAt),
                       std::string(key) + "=" + std::string(value));
        return true;
    }

    bool RemoveKey(std::string_view section, std::string_view key) {
        std::optional<size_t> header = FindSection(section);
        if (!header)
            return false;
        bool removed = false;
        while (std::optional<size_t> at = FindKey(*header, key)) {
            m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(*at));
            removed = true;
        }
        return removed;
    }

    // Removes every section of that name: its header and the lines up to its
    // last key. Blank lines and comments after the last key stay, since they
    // usually lead to the next section.
    bool RemoveSection(std::string_view section) {
        bool removed = false;
        while (std::optional<size_t> header = FindSection(section)) {
            m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(*header),
                          m_lines.begin() + static_cast<ptrdiff_t>(AfterLastKey(*header)));
            removed = true;
        }
        return removed;
    }

    std::string Text() const {
        std::string text;
        for (const std::string& line : m_lines)
            text.append(line).append("\r\n");
        return text;
    }

private:
    std::vector<std::string> m_lines;
    int m_error = 0;
};

// A name without a folder lives in the Windows folder on Windows; here in its
// stand-in.
std::string IniDiskPath(LPCSTR fileName) {
    std::string_view name = fileName;
    if (platform::FindLastSeparator(name) == std::string_view::npos)
        return platform::ToDiskPath(platform::SystemFolder() + "/" + std::string(name));
    return platform::ToDiskPath(name);
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t put = write(fd, data.data(), data.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// Replaces the file through a temporary file in the same folder and a rename,
// so that a crash leaves either the old file or the new one, never half of one.
BOOL SaveAtomically(std::string diskPath, const std::string& text) {
    struct stat info;
    if (lstat(diskPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // Write where the link points rather than replace the link.
        if (char* target = realpath(diskPath.c_str(), nullptr)) {
            diskPath = target;
            free(target);
        }
    }
    bool existed = stat(diskPath.c_str(), &info) == 0;
    if (existed && (S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0))
        return Fail(ERROR_ACCESS_DENIED);

    std::string temporary;
    const int fd = platform::CreateDiskFileBeside(diskPath, temporary);
    if (fd < 0) {
        int error = errno;
        return Fail(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                        : platform::ErrorFromErrno(error));
    }
    if (existed)
        fchmod(fd, info.st_mode & 07777);
    bool ok = WriteAll(fd, text);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), diskPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return Fail(platform::ErrorFromErrno(error));
    }
    return TRUE;
}

// Copies a value the way Windows does: cut to size-1 bytes (never inside a
// character) and terminated; the length, or size-1 when cut.
DWORD CopyValue(LPSTR out, DWORD size, std::string_view value) {
    size_t copied = platform::GbkCopyTerminated(out, size, value);
    if (copied == value.size())
        return static_cast<DWORD>(copied);
    std::memset(out + copied, 0, size - copied);
    return size - 1;
}

// Copies "item\0item\0\0" as Windows does: an item is copied whole only when
// two bytes stay free after it; otherwise it is cut (never inside a
// character), the list ends with two terminators at the end of the buffer and
// the answer is size-2. An item that just fits therefore also answers size-2.
DWORD CopyList(LPSTR out, DWORD size, const std::vector<std::string>& items) {
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    size_t pos = 0; // at most size-2 here
    for (const std::string& item : items) {
        if (pos + item.size() + 2 >= size) {
            size_t length = platform::GbkCutLength(item, size - 2 - pos);
            std::memcpy(out + pos, item.data(), length);
            std::memset(out + pos + length, 0, size - pos - length);
            return size - 2;
        }
        std::memcpy(out + pos, item.c_str(), item.size() + 1);
        pos += item.size() + 1;
    }
    out[pos] = '\0';
    if (pos == 0)
        out[1] = '\0';
    return static_cast<DWORD>(pos);
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Reads the file of a read call; a missing or unreadable file reads as empty.
IniFile LoadForRead(LPCSTR fileName) {
    IniFile ini;
    if (fileName != nullptr)
        ini.Load(IniDiskPath(fileName));
    return ini;
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                              LPCSTR fileName) {
    if (out == nullptr || size == 0)
        return 0;
    std::lock_guard lock(ProfileLock());
    IniFile ini = LoadForRead(fileName);
    if (section == nullptr)
        return CopyList(out, size, ini.SectionNames());
    if (key == nullptr)
        return CopyList(out, size, ini.SectionKeys(Trim(section), false));
    if (std::optional<std::string_view> value = ini.FindValue(Trim(section), Trim(key)))
        return CopyValue(out, size, StripQuotes(*value));
    // Windows drops trailing blanks of the default.
    std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
    fallback = fallback.substr(0, fallback.find_last_not_of(" \t") + 1);
    return CopyValue(out, size, fallback);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (section == nullptr || key == nullptr)
        return static_cast<UINT>(defaultValue);
    std::string value;
    {
        std::lock_guard lock(ProfileLock());
        IniFile ini = LoadForRead(fileName);
        if (std::optional<std::string_view> found = ini.FindValue(Trim(section), Trim(key)))
            value = StripQuotes(*found);
    }
    // A missing key and an empty value both give the default.
    if (value.empty())
        return static_cast<UINT>(defaultValue);
    // A leading decimal number with an optional sign; digits that overflow
    // wrap around as Windows' conversion does, anything else ends the number.
    size_t pos = 0;
    bool negative = false;
    if (value[0] == '-' || value[0] == '+') {
        negative = value[0] == '-';
        ++pos;
    }
    uint32_t number = 0;
    for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos)
        number = number * 10 + static_cast<uint32_t>(value[pos] - '0');
    return negative ? 0u - number : number;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    // All three null flushes Windows' cache; there is none here.
    if (section == nullptr && key == nullptr && value == nullptr)
        return TRUE;
    if (section == nullptr || fileName == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string_view sectionName = Trim(section);
    std::string_view keyName = key != nullptr ? Trim(key) : std::string_view();
    std::string_view text = value != nullptr ? value : "";
    // Names and values that would not read back as written (a line break
    // would even start new lines in the file) are refused.
    if (HasLineBreak(sectionName) || platform::GbkFind(sectionName, ']') != std::string_view::npos ||
        EndsWithLeadByte(sectionName) || HasLineBreak(keyName) ||
        platform::GbkFind(keyName, '=') != std::string_view::npos || EndsWithLeadByte(keyName) ||
        (!keyName.empty() && (keyName[0] == ';' || keyName[0] == '[')) || HasLineBreak(text))
        return Fail(ERROR_INVALID_PARAMETER);

    std::lock_guard lock(ProfileLock());
    std::string diskPath = IniDiskPath(fileName);
    IniFile ini;
    if (ini.Load(diskPath) == LoadResult::Failed)
        return Fail(platform::ErrorFromErrno(ini.Error()));
    bool changed = key == nullptr     ? ini.RemoveSection(sectionName)
                   : value == nullptr ? ini.RemoveKey(sectionName, keyName)
                                      : ini.SetValue(sectionName, keyName, text);
    if (!changed)
        return TRUE;
    return SaveAtomically(diskPath, ini.Text());
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR fileName) {
    if (out == nullptr || size == 0)
        return 0;
    std::lock_guard lock(ProfileLock());
    IniFile ini = LoadForRead(fileName);
    std::vector<std::string> lines;
    if (section != nullptr)
        lines = ini.SectionKeys(Trim(section), true);
    return CopyList(out, size, lines);
}

DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileString(nullptr, nullptr, nullptr, out, size, fileName);
}
