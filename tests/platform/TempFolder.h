#pragma once
// A folder of the test's own under the system's temporary folder, removed with
// everything in it when the test ends. Its path is ASCII, so the same bytes
// serve as a client (GBK) path and as a disk (UTF-8) path.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorv-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        // Give write permission back so that read-only entries can go too.
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of a name inside, joined with '/'; the name may hold folders.
    std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }

    // Files by their disk (UTF-8) names.
    void Write(std::string_view name, std::string_view content) const {
        std::filesystem::path path(
            std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
        path = std::filesystem::path(m_path) / path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(std::string_view name) const {
        std::error_code error;
        return std::filesystem::exists(*this / name, error);
    }

private:
    std::string m_path;
};

// The bytes of a UTF-8 literal (u8"...") as a plain string.
inline std::string Utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}
