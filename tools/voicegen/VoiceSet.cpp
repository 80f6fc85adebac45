/*
 * Defines the voice folders and the words the generator speaks. VoiceFolders lists each folder
 * with its variant, pitch, pace and dialect. SynthVoice and SpokenText turn a folder and a word
 * into the espeak-ng voice name and the text to speak. VoiceWords builds, once, the action and win
 * words plus every tile name from AddTiles.
 */
#include "tools/voicegen/VoiceSet.h"

namespace voicegen {

namespace {

constexpr const char* kMandarin = "cmn-latn-pinyin";
constexpr const char* kCantonese = "yue";

// Sources are compiled to GBK; the synthesizer reads UTF-8.
std::string Utf8(const char8_t* text) {
    // A u8 literal is UTF-8 whatever the source encoding, so its bytes pass on unchanged as a
    // std::string.
    return reinterpret_cast<const char*>(text);
}

VoiceWord Word(const char* file, const char* pinyin, const char8_t* hanzi) {
    return {file, pinyin, Utf8(hanzi)};
}

void AddTiles(std::vector<VoiceWord>& words) {
    static const char* const numberPinyin[9] = {"yi1", "er4", "san1", "si4", "wu3", "liu4", "qi1", "ba1", "jiu3"};
    static const char8_t* const numberHanzi[9] = {u8"一", u8"二", u8"三", u8"四", u8"五",
                                                  u8"六", u8"七", u8"八", u8"九"};
    struct Suit {
        const char* pinyin;
        const char8_t* hanzi;
    };
    static const Suit suits[3] = {{"wan4", u8"万"}, {"tiao2", u8"条"}, {"tong2", u8"筒"}};
    // Suit s and value v give the file s * 10 + v + 1, so wan is 1 to 9, tiao 11 to 19 and tong 21
    // to 29; for example, s = 1, v = 4 gives "15", spoken "wu3 tiao2".
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 9; ++v)
            words.push_back({std::to_string(s * 10 + v + 1), std::string(numberPinyin[v]) + " " + suits[s].pinyin,
                             Utf8(numberHanzi[v]) + Utf8(suits[s].hanzi)});

    struct Named {
        const char* pinyin;
        const char8_t* hanzi;
    };
    static const Named honours[7] = {{"dong1 feng1", u8"东风"}, {"nan2 feng1", u8"南风"}, {"xi1 feng1", u8"西风"},
                                     {"bei3 feng1", u8"北风"},  {"hong2 zhong1", u8"红中"}, {"fa1 cai2", u8"发财"},
                                     {"bai2 ban3", u8"白板"}};
    // The winds and dragons take 31 to 37 in the order listed.
    for (int v = 0; v < 7; ++v)
        words.push_back({std::to_string(31 + v), honours[v].pinyin, Utf8(honours[v].hanzi)});
    static const Named flowers[16] = {
        {"chun1", u8"春"}, {"xia4", u8"夏"},     {"qiu1", u8"秋"},      {"dong1", u8"冬"},
        {"mei2", u8"梅"},  {"lan2", u8"兰"},     {"zhu2", u8"竹"},      {"ju2", u8"菊"},
        {"qin2", u8"琴"},  {"qi2", u8"棋"},      {"shu1", u8"书"},      {"hua4", u8"画"},
        {"cai2 shen2", u8"财神"}, {"mao1", u8"猫"}, {"lao3 shu3", u8"老鼠"}, {"ju4 bao3 pen2", u8"聚宝盆"}};
    // The first eight flowers take 41 to 48 and the other eight take 51 to 58; for example, v = 8
    // gives 43 + 8 = 51.
    for (int v = 0; v < 16; ++v)
        words.push_back({std::to_string((v < 8 ? 41 : 43) + v), flowers[v].pinyin, Utf8(flowers[v].hanzi)});
}

} // namespace

const std::vector<VoiceFolder>& VoiceFolders() {
    // Male voices low, female voices high; within a set, variant, pitch and
    // pace differ from folder to folder.
    static const std::vector<VoiceFolder> folders = {
        {"00", "m1", 40, 165, false}, {"01", "m3", 52, 150, false}, {"02", "m5", 30, 175, false},
        {"03", "m7", 62, 158, false}, {"05", "m2", 42, 160, true},  {"06", "m4", 30, 150, true},
        {"07", "m6", 56, 170, true},  {"10", "f1", 70, 160, false}, {"11", "f2", 82, 150, false},
        {"12", "f3", 64, 172, false}, {"13", "f4", 90, 158, false}, {"16", "f2", 74, 158, true},
        {"17", "f5", 86, 168, true},
    };
    return folders;
}

const VoiceFolder* FindVoiceFolder(const std::string& name) {
    // A linear search whose pointer refers into the static list, so it stays valid for the whole
    // process; it returns null for an unknown name.
    for (const VoiceFolder& folder : VoiceFolders())
        if (name == folder.name)
            return &folder;
    return nullptr;
}

std::string SynthVoice(const VoiceFolder& folder) {
    // For example, a Cantonese folder with variant m2 gives "yue+m2"; the part after '+' is
    // espeak-ng's voice variant.
    return std::string(folder.dialect ? kCantonese : kMandarin) + "+" + folder.variant;
}

std::string SpokenText(const VoiceFolder& folder, const VoiceWord& word) {
    // Cantonese folders speak the characters, and Mandarin folders speak the pinyin with tone
    // digits.
    return folder.dialect ? word.hanzi : word.pinyin;
}

const std::vector<VoiceWord>& VoiceWords() {
    // The lambda runs once, on the first call; the list then holds 18 named words and 50 tile
    // names, 68 in all.
    static const std::vector<VoiceWord> words = [] {
        std::vector<VoiceWord> list = {
            // The action voices: the own action (0) and another seat's (1).
            Word("peng0", "peng4", u8"碰"),
            Word("peng1", "peng4", u8"碰"),
            Word("gang0", "gang4", u8"杠"),
            Word("gang1", "an4 gang4", u8"暗杠"),
            Word("gang2", "gang4", u8"杠"),
            Word("chi0", "chi1", u8"吃"),
            Word("chi1", "chi1", u8"吃"),
            Word("hu0", "hu2", u8"胡"),
            Word("hu1", "hu2 le5", u8"胡了"),
            Word("hua0", "bu3 hua1", u8"补花"),
            Word("hua1", "bu3 hua1", u8"补花"),
            // The voices played by name: the wild tile discarded, and the
            // kinds of win.
            Word("piao", "piao1", u8"飘"),
            Word("zhuochong", "zhuo1 chong4", u8"捉铳"),
            Word("zimo", "zi4 mo1", u8"自摸"),
            Word("gangkai", "gang4 shang4 kai1 hua1", u8"杠上开花"),
            Word("baotou", "bao4 tou2", u8"爆头"),
            Word("caipiao", "cai2 piao1", u8"财飘"),
            Word("gangbao", "gang4 bao4", u8"杠爆"),
        };
        AddTiles(list);
        return list;
    }();
    return words;
}

} // namespace voicegen
