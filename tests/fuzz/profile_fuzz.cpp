// The ini reader and writer on arbitrary bytes: the input is written as an ini
// file, every read function runs on it (also with buffers too small for the
// answer), then writes must read back and keep every section that was there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/win.h"

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        fprintf(stderr, "check failed on line %d\n", line);
        __builtin_trap();
    }
}

const std::string& IniPath() {
    static const std::string path = [] {
        static char folder[] = "/tmp/qorv-fuzz-XXXXXX";
        Check(mkdtemp(folder) != nullptr);
        std::atexit([] {
            unlink((std::string(folder) + "/fuzz.ini").c_str());
            rmdir(folder);
        });
        return std::string(folder) + "/fuzz.ini";
    }();
    return path;
}

// The items of a "a\0b\0\0" list answered with the given length.
std::vector<std::string> Split(const std::vector<char>& buffer, DWORD length) {
    std::vector<std::string> items;
    for (size_t start = 0; start < length;) {
        std::string item(&buffer[start]);
        start += item.size() + 1;
        items.push_back(item);
    }
    return items;
}

// A list answer lies inside the buffer and ends with two terminators: its
// last item's and the list's, or two at the very end when it was cut.
void CheckList(const std::vector<char>& buffer, DWORD length) {
    if (buffer.size() == 1) {
        Check(length == 0 && buffer[0] == '\0');
        return;
    }
    Check(length <= buffer.size() - 2 && buffer[length] == '\0');
    Check(length == 0 || buffer[length - 1] == '\0' ||
          (length == buffer.size() - 2 && buffer[length + 1] == '\0'));
}

void CheckValue(const std::vector<char>& buffer, DWORD length) {
    Check(length <= buffer.size() - 1 && buffer[length] == '\0');
}

std::vector<std::string> SectionNames(size_t capacity) {
    std::vector<char> buffer(capacity);
    DWORD length =
        GetPrivateProfileSectionNames(buffer.data(), static_cast<DWORD>(buffer.size()), IniPath().c_str());
    CheckList(buffer, length);
    return Split(buffer, length);
}

std::string Read(const std::string& section, const std::string& key, size_t capacity) {
    std::vector<char> buffer(capacity);
    DWORD length = GetPrivateProfileString(section.c_str(), key.c_str(), "default", buffer.data(),
                                           static_cast<DWORD>(buffer.size()), IniPath().c_str());
    CheckValue(buffer, length);
    return buffer.data();
}

// Writes a value, checks that it reads back and that no section went missing.
void WriteAndCheck(const std::string& section, const char* key, const char* value,
                   const std::vector<std::string>& sectionsBefore, size_t capacity) {
    // A name that could not be read back as written is refused as a whole.
    if (!WritePrivateProfileString(section.c_str(), key, value, IniPath().c_str())) {
        Check(GetLastError() == ERROR_INVALID_PARAMETER);
        return;
    }
    Check(Read(section, key, capacity) == value);
    std::vector<std::string> after = SectionNames(capacity);
    for (const std::string& name : sectionsBefore) {
        bool found = false;
        for (const std::string& other : after)
            found = found || platform::GbkEqualsNoCase(name, other);
        Check(found);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fopen(IniPath().c_str(), "wb");
    Check(file != nullptr);
    Check(fwrite(data, 1, size, file) == size);
    fclose(file);

    // Big enough for any answer: a list is never longer than the file.
    const size_t capacity = 2 * size + 256;
    const std::vector<std::string> sections = SectionNames(capacity);
    for (size_t small : {1, 2, 3, 8})
        SectionNames(small);

    const char* fileName = IniPath().c_str();
    for (size_t s = 0; s < sections.size() && s < 8; ++s) {
        const std::string& section = sections[s];
        std::vector<char> buffer(capacity);
        CheckList(buffer, GetPrivateProfileSection(section.c_str(), buffer.data(),
                                                   static_cast<DWORD>(buffer.size()), fileName));
        std::vector<char> small(5);
        CheckList(small, GetPrivateProfileSection(section.c_str(), small.data(), 5, fileName));

        DWORD length = GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(),
                                               static_cast<DWORD>(buffer.size()), fileName);
        CheckList(buffer, length);
        std::vector<std::string> keys = Split(buffer, length);
        for (size_t k = 0; k < keys.size() && k < 8; ++k) {
            Read(section, keys[k], capacity);
            Read(section, keys[k], 1);
            Read(section, keys[k], 4);
            GetPrivateProfileInt(section.c_str(), keys[k].c_str(), -1, fileName);
        }
    }

    WriteAndCheck("FuzzSection", "FuzzKey", "value", sections, capacity);
    if (!sections.empty()) {
        WriteAndCheck(sections[0], "FuzzKey2", "v2", sections, capacity);
        if (!WritePrivateProfileString(sections[0].c_str(), "FuzzKey2", nullptr, fileName))
            Check(GetLastError() == ERROR_INVALID_PARAMETER);
    }
    Check(WritePrivateProfileString("FuzzSection", nullptr, nullptr, fileName));
    return 0;
}
