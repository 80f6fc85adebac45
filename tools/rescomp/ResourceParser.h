#pragma once
// Reads the resource list (res/resources.txt) and the files it names into a
// ResourceModel. The first thing it cannot accept stops it with the message
// "<file>:<line>: <what>".

#include <string>
#include <vector>

#include "tools/rescomp/ResourceModel.h"
#include "tools/rescomp/Tokenizer.h"

namespace rescomp {

class ResourceParser {
public:
    explicit ResourceParser(std::string sourcePath);

    bool Parse(ResourceModel& model);
    const std::string& Error() const { return m_error; }
    // Every file read: the list itself, then each picture and sound.
    const std::vector<std::string>& Dependencies() const { return m_dependencies; }

private:
    struct Line {
        int number = 0;
        std::vector<Token> tokens;
    };

    bool ReadLines();
    bool ParseStatement(size_t& at, ResourceModel& model);
    bool ParseDialog(size_t& at, ResourceModel& model);
    bool ParseDialogLine(const Line& line, DialogEntry& dialog, bool& sized);
    bool ParseControl(const Line& line, DialogEntry& dialog);
    bool ParseMenu(size_t& at, ResourceModel& model);
    bool ParseMenuItems(size_t& at, int openedAt, std::vector<MenuEntryItem>& items);
    bool ParseString(const Line& line, ResourceModel& model);
    bool ParseBinary(const Line& line, ResourceModel& model);
    bool ParseToolbar(const Line& line, ResourceModel& model);
    bool AddBinary(const Line& line, BinaryEntry entry, ResourceModel& model);

    // Readers of one token or a run of tokens; each fails with the line's number.
    bool Expect(const Line& line, size_t count, const char* usage);
    bool Number(const Line& line, size_t index, long long low, long long high, long long& value);
    bool Id(const Line& line, size_t index, long long low, long long high, long long& value);
    bool Text(const Line& line, size_t index, std::string& gbk);
    bool Styles(const Line& line, size_t& index, uint32_t& value);
    bool ReadFile(const Line& line, const std::string& relative, std::vector<uint8_t>& bytes, std::string& path);
    bool Fail(int line, const std::string& what);

    std::string m_path;
    std::string m_folder;
    std::vector<Line> m_lines;
    std::vector<std::string> m_dependencies;
    std::string m_error;
};

}  // namespace rescomp
