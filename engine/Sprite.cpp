/*
 * Stores a sprite's picture id, source rectangle, back colour and current frame in a SpriteRecord
 * attached to its entity, and mirrors the id, size and colour in the entity's kind header. Frames
 * and their durations come from the resource manager's ImageInfo for the id, looked up again on
 * each call rather than kept. Until Set has made a record, and while no picture is found, the
 * frame methods answer 0 or do nothing. Selecting a frame sets the source y to FrameSourceY's
 * position for that frame and the source x to 0.
 */
#include "engine/Sprite.h"

#include "engine/ImageInfo.h"
#include "engine/ResourceManager.h"
#include "engine/SpriteKindData.h"

namespace {

int FrameCountOf(const ImageInfo* image) {
    return image != nullptr ? image->wFrames : 0;
}

// index taken into 0 .. count - 1, negative indexes counting from the end.
int WrapFrame(int index, int count) {
    // C++ % keeps the dividend's sign, so -1 % 4 is -1, and adding count gives 3, the last frame;
    // callers ensure count is not 0.
    int frame = index % count;
    return frame < 0 ? frame + count : frame;
}

DWORD DurationOf(const ImageInfo& image, int frame) {
    // Without a duration table, each frame lasts kSpriteDefaultFrameMs in the timing sums.
    return image.pDurations != nullptr ? image.pDurations[frame] : kSpriteDefaultFrameMs;
}

// The duration that SetFrame and NextFrame answer: none without durations.
DWORD ReportedDuration(const ImageInfo& image, int frame) {
    return image.pDurations != nullptr ? image.pDurations[frame] : 0;
}

void SelectFrame(SpriteRecord* record, const ImageInfo& image, int frame) {
    record->dwFrame = static_cast<DWORD>(frame);
    record->nSrcX = 0;
    record->nSrcY = FrameSourceY(image, frame);
}

} // namespace

Sprite::Sprite() : Entity(ENTITY_SPRITE, &Sprite::FreeData) {}

void Sprite::FreeData(void* record, DWORD) {
    // Registered with the entity in the constructor as the way to free its record, which Set
    // allocates with new.
    delete static_cast<SpriteRecord*>(record);
}

SpriteRecord* Sprite::GetRecord(const Entity* entity) {
    return KindRecordOf<SpriteRecord>(entity, ENTITY_SPRITE);
}

const ImageInfo* Sprite::ImageOf(const SpriteRecord* record) {
    if (record == nullptr || record->dwResId == 0)
        return nullptr;
    return ResourceManager::GetInstance()->GetImageInfo(record->dwResId);
}

DWORD Sprite::Set(Entity* entity, DWORD resId, LONG srcX, LONG srcY, LONG width, LONG height,
                  DWORD backColor) {
    if (entity == nullptr)
        return backColor;
    SpriteRecord* record = GetRecord(entity);
    // The first Set creates and attaches the record; later calls reuse it and overwrite every
    // field.
    if (record == nullptr) {
        record = new SpriteRecord;
        AttachKindHeader(entity, ENTITY_SPRITE, 0, kSpriteRecordSize, 0, 0, record, 0);
    }
    record->dwResId = resId;
    record->nSrcX = srcX;
    record->nSrcY = srcY;
    record->nWidth = width;
    record->nHeight = height;
    record->dwBackColor = backColor;
    // Every Set returns to frame 0 but keeps srcY as given rather than frame 0's position.
    record->dwFrame = 0;
    // Looked up now so that a picture that cannot be loaded fails here, as a
    // fatal resource error; the sprite keeps only the id.
    ImageOf(record);
    EntityKindHeader* header = entity->GetKindHeader();
    header->dwResId = resId;
    header->nWidth = width;
    header->nHeight = height;
    header->dwExtra = backColor;
    return backColor;
}

DWORD Sprite::Create(Entity* entity, DWORD resId, LONG srcX, LONG srcY, LONG width, LONG height, const char*,
                     DWORD backColor) {
    return Set(entity, resId, srcX, srcY, width, height, backColor);
}

void Sprite::SetBackColor(Entity* entity, DWORD color) {
    SpriteRecord* record = GetRecord(entity);
    if (record == nullptr)
        return;
    record->dwBackColor = color;
    entity->GetKindHeader()->dwExtra = color;
}

DWORD Sprite::GetBackColor(const Entity* entity) {
    SpriteRecord* record = GetRecord(entity);
    return record != nullptr ? record->dwBackColor : 0xff00ff;
}

int Sprite::GetFrame(const Entity* entity) {
    SpriteRecord* record = GetRecord(entity);
    return record != nullptr ? static_cast<int>(record->dwFrame) : 0;
}

int Sprite::GetFrameCount(const Entity* entity) {
    return FrameCountOf(GetImage(entity));
}

DWORD Sprite::SetFrame(Entity* entity, int index) {
    SpriteRecord* record = GetRecord(entity);
    const ImageInfo* image = ImageOf(record);
    int count = FrameCountOf(image);
    if (count == 0)
        return 0;
    // Only the low 16 bits of index count, so -1 becomes 65535 first: with 4 frames that gives 3,
    // but with 3 frames it gives 0.
    int frame = (index & 0xFFFF) % count;
    SelectFrame(record, *image, frame);
    // Refresh happens on every call here, whereas NextFrame refreshes only a visible entity in
    // view.
    entity->Refresh();
    return ReportedDuration(*image, frame);
}

DWORD Sprite::NextFrame(Entity* entity) {
    SpriteRecord* record = GetRecord(entity);
    const ImageInfo* image = ImageOf(record);
    int count = FrameCountOf(image);
    if (count == 0)
        return 0;
    // Advancing from the last frame wraps to 0; with 3 frames, frame 2 goes to 0.
    int frame = static_cast<int>((record->dwFrame + 1) % static_cast<DWORD>(count));
    SelectFrame(record, *image, frame);
    if (entity->IsInView() && entity->IsVisible())
        entity->Refresh();
    return ReportedDuration(*image, frame);
}

DWORD Sprite::GetFrameDuration(const Entity* entity, int index) {
    const ImageInfo* image = GetImage(entity);
    int count = FrameCountOf(image);
    if (count == 0)
        return 0;
    // The index wraps both ways here, so -1 answers the last frame's duration.
    return DurationOf(*image, WrapFrame(index, count));
}

DWORD Sprite::GetTotalDuration(const Entity* entity) {
    const ImageInfo* image = GetImage(entity);
    int count = FrameCountOf(image);
    // A picture with a single frame has no total, even when that frame has a duration.
    if (count < 2)
        return 0;
    DWORD total = 0;
    for (int frame = 0; frame < count; ++frame)
        total += DurationOf(*image, frame);
    return total;
}

DWORD Sprite::GetDurationBetween(const Entity* entity, int from, int to) {
    const ImageInfo* image = GetImage(entity);
    int count = FrameCountOf(image);
    if (count < 2)
        return 0;
    // to is the end of the run, so it may be the frame count itself (frames 1
    // and 2 of three are from 1 to 3); beyond that nothing is summed. Negative
    // frame numbers count from the end.
    if (to > count)
        return 0;
    // from and to wrap only when negative, and from at or past to sums nothing; with 4 frames,
    // from -1 (frame 3) to 4 gives frame 3's duration.
    if (from < 0)
        from = WrapFrame(from, count);
    if (to < 0)
        to = WrapFrame(to, count);
    DWORD total = 0;
    for (int frame = from; frame < to; ++frame)
        total += DurationOf(*image, frame);
    return total;
}

DWORD Sprite::SetFrameAtTime(Entity* entity, DWORD t) {
    SpriteRecord* record = GetRecord(entity);
    const ImageInfo* image = ImageOf(record);
    int count = FrameCountOf(image);
    // A time of 0 answers 0 without moving the frame.
    if (t == 0 || count < 2)
        return 0;
    DWORD total = GetTotalDuration(entity);
    if (total == 0)
        return 0;
    // The time is taken modulo one full run. With durations 100, 200 and 300 and a time of 750,
    // the offset is 150; the sums 100 and then 300 pass 150 at frame 1.
    DWORD into = t % total;
    int frame = 0;
    DWORD sum = 0;
    for (; frame < count; ++frame) {
        sum += DurationOf(*image, frame);
        if (sum > into)
            break;
    }
    // Staying on the current frame answers 0 and skips the refresh. Otherwise the answer is
    // SetFrame's: the new frame's duration, or 0 without a duration table.
    if (frame >= count || frame == static_cast<int>(record->dwFrame))
        return 0;
    return SetFrame(entity, frame);
}
