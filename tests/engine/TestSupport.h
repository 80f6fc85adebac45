#pragma once
// Helpers shared by the engine's tests: a program folder of their own with a
// virtual clock, so that the engine log can be read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/Path.h"
#include "platform/base/Time.h"

// Points the program folder at a fresh temporary folder, sets the local time
// to 10 December 2026 08:05:09 and removes the folder at the end.
class ProgramFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorv-engine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        platform::SetModulePathForTests(m_folder + "/qorv");
        m_clock->SetLocalTime(2026, 12, 10, 8, 5, 9);
    }
    void TearDown() override {
        platform::SetModulePathForTests("");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string Folder() const { return m_folder + "/"; }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The engine log of 10 December 2026.
    std::string Log() const { return ReadFile(Folder() + "Game20261210.log"); }

    platform::ScopedVirtualClock m_clock;
    std::string m_folder;
};
