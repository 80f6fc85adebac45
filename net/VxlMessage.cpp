/*
 * Turns a message record into the plain byte form that the codec works on, writes and reads the
 * 24-byte context, and manages the heap data a record owns. The plain layout (six header words,
 * the length at byte 24, then the data) is what DecodeIncomingMessage reads back. The copy and
 * free helpers treat a record's data as a new[] array or null, and FreePostedVxlMessage releases
 * the heap pair that PostToOwner hands out.
 */
#include "net/VxlMessage.h"

#include <cstring>
#include <new>

#include "net/LittleEndian.h"

bool EncodePlainMessage(const VxlMessage& message, CByteBuffer& out) {
    // A negative length, or a positive length without data, is refused before out is touched.
    if (message.length < 0 || (message.length > 0 && !message.data))
        return false;
    BYTE head[VXL_PLAIN_HEAD_SIZE];
    for (int i = 0; i < 6; ++i)
        WriteLe32(head + 4 * i, message.header[i]);
    WriteLe32(head + 24, static_cast<DWORD>(message.length));
    out.Clear();
    // Example: 10 data bytes give a 38-byte buffer; a failed append may leave out partly filled.
    return out.Append(head, sizeof head) && out.Append(message.data, static_cast<size_t>(message.length));
}

void VxlMessageContext::Encode(BYTE* out) const {
    WriteLe32(out + 0, static_cast<DWORD>(socket));
    WriteLe32(out + 4, static_cast<DWORD>(requestId));
    WriteLe32(out + 8, static_cast<DWORD>(wantsReply));
    WriteLe32(out + 12, static_cast<DWORD>(connectionId));
    WriteLe32(out + 16, reserved[0]);
    WriteLe32(out + 20, reserved[1]);
}

VxlMessageContext VxlMessageContext::Decode(const BYTE* in) {
    VxlMessageContext context;
    context.socket = static_cast<INT>(ReadLe32(in + 0));
    context.requestId = static_cast<INT>(ReadLe32(in + 4));
    context.wantsReply = static_cast<INT>(ReadLe32(in + 8));
    context.connectionId = static_cast<INT>(ReadLe32(in + 12));
    context.reserved[0] = ReadLe32(in + 16);
    context.reserved[1] = ReadLe32(in + 20);
    return context;
}

void FreeVxlMessage(VxlMessage* message) {
    if (!message)
        return;
    // delete[] of a null pointer does nothing, so a record without data passes through unchanged.
    delete[] message->data;
    message->data = nullptr;
}

bool CopyVxlMessage(VxlMessage* destination, const VxlMessage* source) {
    if (!destination || !source)
        return false;
    *destination = *source;
    // The member copy is cut here, so the destination never shares the source's array; a zero
    // length or null data leaves the destination's data null.
    destination->data = nullptr;
    if (source->length <= 0 || !source->data)
        return true;
    destination->data = new (std::nothrow) BYTE[static_cast<size_t>(source->length)];
    if (!destination->data) {
        // On a failed allocation the length is set to 0 to match the null data.
        destination->length = 0;
        return false;
    }
    std::memcpy(destination->data, source->data, static_cast<size_t>(source->length));
    return true;
}

void FreePostedVxlMessage(VxlMessageContext* context, VxlMessage* message) {
    // Either pointer may be null: delete and FreeVxlMessage both ignore null.
    delete context;
    FreeVxlMessage(message);
    delete message;
}
