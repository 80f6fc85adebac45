#include "app/MJSeatPanelEx.h"

#include <iterator>

#include "app/MJGameAppEx.h"
#include "client/GamePaths.h"
#include "platform/base/Random.h"
#include "platform/base/Time.h"

namespace {

// Voice folders under "sound\": Mandarin and dialect sets for each sex.
constexpr const char* kMaleVoices[] = {"00", "01", "02", "03"};
constexpr const char* kMaleDialectVoices[] = {"05", "06", "07"};
constexpr const char* kFemaleVoices[] = {"10", "11", "12", "13"};
constexpr const char* kFemaleDialectVoices[] = {"16", "17"};

template <size_t N>
const char* Pick(const char* const (&folders)[N], int counter) {
    return folders[static_cast<size_t>(counter) % N];
}

int Language() {
    auto* app = dynamic_cast<CMJGameAppEx*>(CGameApp::GetApp());
    return app ? app->GetLanguage() : 0;
}

} // namespace

void CMJSeatPanelEx::CreateSeatFonts() {}

// Both counters start at the same random number, so the voices change from
// run to run while the players of one sex still get different folders.
void CMJSeatPanelEx::AssignVoiceFolders() {
    const std::string base = GetExeDir() + "sound\\";
    platform::SeedRand(static_cast<unsigned int>(platform::Time()));
    const int start = platform::Rand() % 100;
    int male = start;
    int female = start;
    for (int chair = 0; chair < m_nChairCount && chair < kSeats; ++chair) {
        MJSeatEntry* entry = GetSeatEntry(GetRelativeSeat(chair));
        if (!entry)
            continue;
        entry->voiceFolder = base;
        const bool dialect = Language() != 0;
        if (entry->sex == 0)
            entry->voiceFolder += dialect ? Pick(kMaleDialectVoices, ++male) : Pick(kMaleVoices, ++male);
        else if (entry->sex == 1)
            entry->voiceFolder += dialect ? Pick(kFemaleDialectVoices, ++female) : Pick(kFemaleVoices, ++female);
        entry->voiceFolder += "\\";
    }
}
