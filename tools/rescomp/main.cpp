// qorv_rescomp <resources.txt> <table.cpp> [<depfile>]: compiles the resource
// list into the program's resource table. A list it cannot accept gives
// "<file>:<line>: <what>" on stderr, exit code 1 and no output file; the
// depfile names every file read, for the build to redo the step when one
// changes.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/rescomp/CppWriter.h"
#include "tools/rescomp/ResourceParser.h"

namespace {

std::string EscapeForDepfile(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

// Writes through a temporary file, so a failed run never leaves half a table.
bool WriteWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: qorv_rescomp <resources.txt> <table.cpp> [<depfile>]\n");
        return 2;
    }
    rescomp::ResourceParser parser(argv[1]);
    rescomp::ResourceModel model;
    if (!parser.Parse(model)) {
        std::fprintf(stderr, "%s\n", parser.Error().c_str());
        return 1;
    }
    std::ostringstream source;
    rescomp::WriteTableSource(model, source);
    if (!WriteWhole(argv[2], source.str())) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    if (argc == 4) {
        std::string deps = EscapeForDepfile(argv[2]) + ":";
        for (const std::string& file : parser.Dependencies())
            deps += " \\\n  " + EscapeForDepfile(file);
        if (!WriteWhole(argv[3], deps + "\n")) {
            std::fprintf(stderr, "%s: cannot write\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
