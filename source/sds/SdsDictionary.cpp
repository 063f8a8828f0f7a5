/*
 * Stores typed values under keys of a dictionary, each value in an XRECORD of its own. A write
 * builds the record head with a group 70 tag naming the value type through SdsRecordTag, appends
 * the value groups through CListTail, makes the record with sds_entmakex and then adds it under
 * the key; the replacing writes remove the key first. A read searches the key and walks the
 * entry's list with a cursor: the first group 70 must carry the expected tag, then each value is
 * taken from the next group of its code. Vectors store a group 90 element count before their
 * elements, and a matrix is stored as its elements in successive 140 reals.
 */
#include "SdsDictionary.h"

#include <cstdint>
#include <limits>

#include "SdsException.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"
#include "TextUtilities.h"

namespace
{
// Appends items at the end of a built list without walking it every time.
class CListTail
{
public:
    // m_last starts at the built list's last item and moves to each appended item, so each Append
    // links in one step. The items belong to the list and are released with it.
    explicit CListTail(sds_resbuf* list) : m_last(GetLastItem(list)) {}

    sds_resbuf* Append(int code)
    {
        sds_resbuf* item = NewZeroedItem(code);
        m_last->rbnext = item;
        m_last = item;
        return item;
    }

private:
    sds_resbuf* m_last;
};

// The value groups of one element, and how an element is read back: each
// reader moves the cursor to the next group of its code after the current item.
void AppendValue(CListTail& tail, bool value)
{
    // Booleans are stored as group 70 holding 1 or 0; any nonzero 70 reads back as true.
    tail.Append(70)->resval.rint = value ? 1 : 0;
}

void AppendValue(CListTail& tail, char value)
{
    // Cast through signed char so the stored value keeps the byte's sign: byte 0xFF is stored as
    // -1, and the reader masks it with 0xFF back to the same byte.
    tail.Append(70)->resval.rint = static_cast<signed char>(value);
}

void AppendValue(CListTail& tail, short value)
{
    tail.Append(70)->resval.rint = value;
}

void AppendValue(CListTail& tail, int value)
{
    tail.Append(90)->resval.rlong = value;
}

void AppendValue(CListTail& tail, long value)
{
    // Narrowed to int32_t before it is stored in group 90.
    tail.Append(90)->resval.rlong = static_cast<int32_t>(value);
}

void AppendValue(CListTail& tail, double value)
{
    // Reals go to group 140, and points to group 10 with all three coordinates.
    tail.Append(140)->resval.rreal = value;
}

void AppendValue(CListTail& tail, const CSdsVector& value)
{
    double* p = tail.Append(10)->resval.rpoint;
    p[0] = value.x;
    p[1] = value.y;
    p[2] = value.z;
}

void AppendValue(CListTail& tail, const CSdsMatrix& value)
{
    // A matrix is each element of m in order, one 140 item apiece; the reader takes them back in
    // the same order.
    for (double element : value.m)
        AppendValue(tail, element);
}

void AppendValue(CListTail& tail, const std::string& value)
{
    const CSdsWideText wide = NarrowToWide(value.c_str());
    // the item is in the list before its text is, so a failure releases both
    sds_resbuf* item = tail.Append(1);
    item->resval.rstring = AllocWideText(wide.str().size());
    if (!item->resval.rstring)
        CSdsException::Throw(SDS_ERROR);
    CopyWideText(item->resval.rstring, wide);
}

const sds_resbuf* NextGroup(CSdsResBufCursor& cursor, short code)
{
    // Null when no further group of the code exists, which every TakeValue turns into false.
    return cursor.Seek(code, 0) ? cursor.GetCurrent() : nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, bool& value)
{
    const sds_resbuf* item = NextGroup(cursor, 70);
    if (item)
        value = item->resval.rint != 0;
    return item != nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, char& value)
{
    const sds_resbuf* item = NextGroup(cursor, 70);
    // Masking keeps only the low byte of the stored value, undoing the sign extension the writer
    // applied.
    if (item)
        value = static_cast<char>(item->resval.rint & 0xFF);
    return item != nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, short& value)
{
    const sds_resbuf* item = NextGroup(cursor, 70);
    if (item)
        value = item->resval.rint;
    return item != nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, int& value)
{
    // int and long both come from the rlong of group 90.
    const sds_resbuf* item = NextGroup(cursor, 90);
    if (item)
        value = item->resval.rlong;
    return item != nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, long& value)
{
    const sds_resbuf* item = NextGroup(cursor, 90);
    if (item)
        value = item->resval.rlong;
    return item != nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, double& value)
{
    const sds_resbuf* item = NextGroup(cursor, 140);
    if (item)
        value = item->resval.rreal;
    return item != nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, CSdsVector& value)
{
    const sds_resbuf* item = NextGroup(cursor, 10);
    if (item)
        value = CSdsVector(item->resval.rpoint[0], item->resval.rpoint[1], item->resval.rpoint[2]);
    return item != nullptr;
}

bool TakeValue(CSdsResBufCursor& cursor, CSdsMatrix& value)
{
    // Read into a temporary so that a matrix cut short leaves value unchanged; the elements
    // already taken are still consumed from the cursor.
    CSdsMatrix read;
    for (double& element : read.m)
        if (!TakeValue(cursor, element))
            return false;
    value = read;
    return true;
}

bool TakeValue(CSdsResBufCursor& cursor, std::string& value)
{
    const sds_resbuf* item = NextGroup(cursor, 1);
    if (item)
        value = ConvertWideToNarrow(item->resval.rstring ? item->resval.rstring : L"");
    return item != nullptr;
}

// A value xrecord's list up to and including its (70 tag code).
CSdsResBufListPtr XrecordHead(int tag)
{
    CSdsResBufListPtr list(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"XRECORD", 100, L"AcDbXrecord", 70, tag, SDS_LIST_END));
    if (!list)
        CSdsException::Throw(SDS_ERROR);
    return list;
}

} // namespace

void CSdsDictionary::Create()
{
    // Makes a bare DICTIONARY with sds_entmakex and makes the wrapper hold it; a list that cannot
    // be built raises SDS_ERROR.
    const CSdsResBufListPtr list(
        sds_buildlist(SDS_ARG_ENTITY_TYPE, L"DICTIONARY", 100, L"AcDbDictionary", SDS_LIST_END));
    if (!list)
        CSdsException::Throw(SDS_ERROR);
    CSdsEntityName made;
    const int result = sds_entmakex(list.get(), made);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    SetName(made);
}

CSdsResBufListPtr CSdsDictionary::Search(const char* key) const
{
    // none is asked once more: a failed look-up answers as a missing entry
    sds_resbuf* entry = sds_dictsearch(GetName(), NarrowToWide(key), 0);
    // The answer owns the entry's list; null stands for no entry.
    return CSdsResBufListPtr(entry ? entry : sds_dictsearch(GetName(), NarrowToWide(key), 0));
}

int CSdsDictionary::Add(const char* key, const sds_name entity)
{
    // Any existing entry under the key is removed first, so the add replaces it. Failures raise,
    // so SDS_OK is the only value returned.
    Remove(key);
    const int result = sds_dictadd(GetName(), NarrowToWide(key), entity);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    return SDS_OK;
}

void CSdsDictionary::AddNew(const char* key, const sds_name entity)
{
    // No entry is removed first; whatever the host answers for a key, unless it is SDS_OK, is
    // raised.
    const int result = sds_dictadd(GetName(), NarrowToWide(key), entity);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

bool CSdsDictionary::Find(const char* key, CSdsEntity& wrapper) const
{
    const CSdsResBufListPtr entry(Search(key));
    // The entry's first item must be an entity name (group -1). Anything else answers false and
    // leaves the wrapper unchanged.
    if (!entry || entry->restype != -1)
        return false;
    wrapper.SetName(entry->resval.rlname);
    return true;
}

bool CSdsDictionary::Contains(const char* key) const
{
    return static_cast<bool>(Search(key));
}

void CSdsDictionary::Remove(const char* key)
{
    // A missing key does nothing, so sds_dictdel is called only for a key that was found.
    if (!Contains(key))
        return;
    const int result = sds_dictdel(GetName(), NarrowToWide(key));
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

void CSdsDictionary::ListKeys(std::vector<CSdsEntityName>& out) const
{
    out.clear();
    // rewind is 1 for the first call only, starting the walk at the first entry; later calls pass
    // 0 and step on until the host answers null.
    for (int rewind = 1;; rewind = 0)
    {
        const CSdsResBufListPtr entry(sds_dictnext(GetName(), rewind));
        if (!entry)
            break;
        // Only entries led by a group -1 contribute, each as its entity name.
        if (entry->restype == -1)
            out.push_back(entry->resval.rlname);
    }
}

void CSdsDictionary::MakeXrecord(const char* key, sds_resbuf* list)
{
    CSdsEntityName made;
    // The xrecord is made first so that its name can be added; the list passed in stays with the
    // caller.
    const int result = sds_entmakex(list, made);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    const int added = sds_dictadd(GetName(), NarrowToWide(key), made);
    if (added != SDS_OK)
    {
        // an xrecord that belongs nowhere is not left behind
        EraseAskingOnceMore(made);
        CSdsException::Throw(added);
    }
}

template <class T>
void CSdsDictionary::WriteScalar(const char* key, const T& value, bool replace)
{
    // With replace, the old entry goes before the new record is made, so a failure after that
    // point leaves the key empty.
    if (replace)
        Remove(key);
    // The record head carries the value type's tag, which ReadScalar checks before taking the
    // value.
    const CSdsResBufListPtr list = XrecordHead(SdsRecordTag<T>::Tag);
    CListTail tail(list.get());
    AppendValue(tail, value);
    MakeXrecord(key, list.get());
}

template <class T>
void CSdsDictionary::WriteVector(const char* key, const std::vector<T>& values, bool replace)
{
    // A size that the group 90 count cannot hold raises before anything is removed or made.
    if (values.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        CSdsException::Throw(SDS_ERROR);
    if (replace)
        Remove(key);
    const CSdsResBufListPtr list = XrecordHead(SdsRecordTag<std::vector<T>>::Tag);
    CListTail tail(list.get());
    // The count goes first as a group 90, ahead of the elements: {2.5, 3.0} is written as 90 2,
    // 140 2.5, 140 3.0.
    AppendValue(tail, static_cast<int>(values.size()));
    for (const T& value : values)
        AppendValue(tail, value);
    MakeXrecord(key, list.get());
}

template <class T>
bool CSdsDictionary::ReadScalar(const char* key, T& value) const
{
    const CSdsResBufListPtr list(Search(key));
    if (!list)
        return false;
    CSdsResBufCursor cursor(list);
    // The first 70 after the head is the type tag; for bool, char and short the value is the next
    // 70 after it.
    short tag = 0;
    if (!TakeValue(cursor, tag) || tag != SdsRecordTag<T>::Tag)
        return false;
    // Taken into a temporary, so value keeps its old content when the record is cut short.
    T read;
    if (!TakeValue(cursor, read))
        return false;
    value = read;
    return true;
}

template <class T>
bool CSdsDictionary::ReadVector(const char* key, std::vector<T>& values) const
{
    // values is cleared first, so a record shorter than its count answers false with the elements
    // read so far left in it.
    values.clear();
    const CSdsResBufListPtr list(Search(key));
    if (!list)
        return false;
    CSdsResBufCursor cursor(list);
    short tag = 0;
    int count = 0;
    // A wrong tag, or a missing or negative count, answers false.
    if (!TakeValue(cursor, tag) || tag != SdsRecordTag<std::vector<T>>::Tag || !TakeValue(cursor, count) || count < 0)
        return false;
    // the stored count is not trusted: elements are appended as they are found
    for (int i = 0; i < count; ++i)
    {
        T element;
        if (!TakeValue(cursor, element))
            return false;
        values.push_back(element);
    }
    return true;
}

// Each typed write replaces an existing entry under the key; the record tag follows from the
// overload's value type.
void CSdsDictionary::WriteXrecord(const char* key, bool value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, char value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, short value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, int value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, long value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, double value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const CSdsVector& value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const CSdsMatrix& value)
{
    WriteScalar(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::string& value)
{
    WriteScalar(key, value, true);
}
// The vector writes store a count and then the elements, replacing as the scalar writes do.
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<bool>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<char>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<short>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<int>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<long>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<double>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<CSdsVector>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<CSdsMatrix>& value)
{
    WriteVector(key, value, true);
}
void CSdsDictionary::WriteXrecord(const char* key, const std::vector<std::string>& value)
{
    WriteVector(key, value, true);
}

template <class T>
void CSdsDictionary::WriteNewXrecord(const char* key, const T& value)
{
    WriteValue(key, value, false);
}

// The eighteen value types of an xrecord: those of a record but the records.
template void CSdsDictionary::WriteNewXrecord(const char*, const bool&);
template void CSdsDictionary::WriteNewXrecord(const char*, const char&);
template void CSdsDictionary::WriteNewXrecord(const char*, const short&);
template void CSdsDictionary::WriteNewXrecord(const char*, const int&);
template void CSdsDictionary::WriteNewXrecord(const char*, const long&);
template void CSdsDictionary::WriteNewXrecord(const char*, const double&);
template void CSdsDictionary::WriteNewXrecord(const char*, const CSdsVector&);
template void CSdsDictionary::WriteNewXrecord(const char*, const CSdsMatrix&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::string&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<bool>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<char>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<short>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<int>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<long>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<double>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<CSdsVector>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<CSdsMatrix>&);
template void CSdsDictionary::WriteNewXrecord(const char*, const std::vector<std::string>&);

// Each read answers false, leaving a scalar untouched, when the key is missing, its tag names
// another type or its value groups run out.
bool CSdsDictionary::ReadXrecord(const char* key, bool& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, char& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, short& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, int& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, long& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, double& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, CSdsVector& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, CSdsMatrix& value) const
{
    return ReadScalar(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::string& value) const
{
    return ReadScalar(key, value);
}
// The vector reads check the tag SdsRecordTag gives the vector type, and they leave the vector
// cleared or partly filled when they answer false.
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<bool>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<char>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<short>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<int>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<long>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<double>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<CSdsVector>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<CSdsMatrix>& value) const
{
    return ReadVector(key, value);
}
bool CSdsDictionary::ReadXrecord(const char* key, std::vector<std::string>& value) const
{
    return ReadVector(key, value);
}
