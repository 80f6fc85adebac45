#pragma once
// A fresh resource manager for each test: its own program folder as the base
// folder, everything released before and after, and the fatal path's box and
// exit caught (an exit inside the test binary would end the run as a success).

#include <string>
#include <vector>

#include "engine/ResourceManager.h"
#include "tests/engine/TestSupport.h"

class ResourceManagerFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        Boxes().clear();
        Exits().clear();
        m_previousSeam = ResourceManager::SetFatalSeam({&RecordBox, &RecordExit});
        ReleaseEverything();
        Manager()->SetBaseDir(Folder().c_str());
    }
    void TearDown() override {
        ReleaseEverything();
        ResourceManager::SetFatalSeam(m_previousSeam);
        ProgramFolderFixture::TearDown();
    }

    // The program folder as registration with the base folder writes it:
    // lower-cased.
    std::string LowerFolder() const {
        std::string folder = Folder();
        for (char& c : folder)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return folder;
    }

    static ResourceManager* Manager() { return ResourceManager::GetInstance(); }
    static void ReleaseEverything() {
        while (Manager()->GetUserCount() > 1)
            Manager()->ReleaseUser();
        Manager()->ReleaseUser();
    }
    // Writes a file into the program folder and answers its path.
    std::string WriteFile(const std::string& name, const std::vector<BYTE>& bytes) {
        std::string path = Folder() + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<std::string>& Boxes() {
        static std::vector<std::string> boxes;
        return boxes;
    }
    static std::vector<int>& Exits() {
        static std::vector<int> exits;
        return exits;
    }

private:
    static void RecordBox(const char* text) { Boxes().push_back(text); }
    static void RecordExit(int code) { Exits().push_back(code); }

    ResourceFatalSeam m_previousSeam;
};
