// The groups of the drawing's lists: a value held in place, or bytes that
// get a block of their own only when they do not fit in the item.
#include <cstdlib>
#include <cstring>
#include <new>

#include "HostDrawing.h"

namespace host
{

// The group layout is fixed at 32 bytes.
static_assert(sizeof(Item) == 32, "a group is 32 bytes");

const double Item::kZeros[3] = {0, 0, 0};
const sds_name Item::kNoName = {0, 0};

Item::Item(const Item& other) : code(other.code), kind(other.kind), record(other.record)
{
    // Numbers are copied as raw union bits. Stored bytes go through Store, so a heap block is
    // duplicated and each item owns its own.
    if (other.store_ == kNumbers)
        value_ = other.value_;
    else
        Store(other.Data(), other.Size());
}

Item::Item(Item&& other) noexcept
    : code(other.code), kind(other.kind), store_(other.store_), record(other.record), value_(other.value_)
{
    // The source no longer refers to the moved heap block, which now belongs to this item.
    other.store_ = kNumbers;
    other.value_ = Value{{0, 0, 0}};
}

Item& Item::operator=(const Item& other)
{
    if (this != &other)
    {
        // The copy is made first, so a bad_alloc from Store leaves this item unchanged.
        Item copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Item& Item::operator=(Item&& other) noexcept
{
    if (this != &other)
    {
        Release();
        code = other.code;
        kind = other.kind;
        record = other.record;
        store_ = other.store_;
        value_ = other.value_;
        other.store_ = kNumbers;
        other.value_ = Value{{0, 0, 0}};
    }
    return *this;
}

void Item::Release()
{
    // Only a heap block needs freeing, because inline bytes and numbers live inside the item.
    if (store_ == kHeap)
        std::free(value_.heap.data);
    store_ = kNumbers;
    value_ = Value{{0, 0, 0}};
}

void Item::Store(const void* data, size_t size)
{
    if (size <= kInline)
    {
        if (size)
            std::memcpy(value_.bytes, data, size);
        // store_ records an inline length as size+1, so Size can be read back from it.
        store_ = static_cast<uint8_t>(size + 1);
        return;
    }
    // Sizes beyond 32 bits cannot be recorded in the block's size field, so they fail like an
    // allocation.
    if (size != static_cast<uint32_t>(size))
        throw std::bad_alloc();
    char* block = static_cast<char*>(std::malloc(size));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, data, size);
    value_.heap.data = block;
    value_.heap.size = static_cast<uint32_t>(size);
    store_ = kHeap;
}

void Item::SetPoint(double x, double y, double z)
{
    Release();
    value_.v[0] = x;
    value_.v[1] = y;
    value_.v[2] = z;
}

void Item::SetInt(int32_t value)
{
    Release();
    value_.i = value;
}

void Item::SetName(const sds_name name)
{
    Release();
    value_.name[0] = name[0];
    value_.name[1] = name[1];
}

std::wstring_view Item::TextView() const
{
    // UTF-16 units, stored in place or in the item's block (both aligned for them)
    return std::wstring_view(reinterpret_cast<const wchar_t*>(Data()), Size() / sizeof(wchar_t));
}

void Item::SetText(std::wstring_view text)
{
    // Text that lies inside this item's own storage is copied first. Release would otherwise free
    // or overwrite it before Store reads it.
    if (store_ != kNumbers && text.data() >= reinterpret_cast<const wchar_t*>(Data()) &&
        text.data() < reinterpret_cast<const wchar_t*>(Data() + Size()))
    {
        const std::wstring copy(text); // a part of the item's own text
        SetText(copy);
        return;
    }
    Release();
    Store(text.data(), text.size() * sizeof(wchar_t));
}

std::string_view Item::BytesView() const
{
    return std::string_view(Data(), Size());
}

void Item::SetBytes(std::string_view bytes)
{
    // The same self-overlap guard as SetText, applied to raw bytes.
    if (store_ != kNumbers && bytes.data() >= Data() && bytes.data() < Data() + Size())
    {
        const std::string copy(bytes);
        SetBytes(copy);
        return;
    }
    Release();
    Store(bytes.data(), bytes.size());
}

} // namespace host
