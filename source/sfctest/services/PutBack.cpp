/*
 * Records, under names a user can read, what a put-back could not restore, remove, rewrite or
 * refile, and turns that into sentences or exceptions. CPutBackLeft keeps four lists without
 * duplicates; Describe builds one sentence per non-empty list from string resources. Raise swaps a
 * caught failure for CPutBackRefusedException carrying these lists, merged with those of an
 * earlier such exception. NoteLeftBehind gathers into one process-wide record, which
 * TakeLeftBehind returns and clears.
 */
#include "PutBack.h"

#include "SdsApp.h"
#include "SdsEntity.h"
#include "SdsEntityProperties.h"
#include "SdsResBuf.h"
#include "TextUtilities.h"
#include "res/resource.h"

namespace
{
// Lists longer than this end with "i inne": the user is sent to the drawing.
const size_t kMaxNamed = 10;

std::string AppText(unsigned int id)
{
    std::string text;
    LoadAppString(id, text);
    return text;
}

// The text of the id with its one %s filled in.
std::string Filled(unsigned int id, const std::string& argument)
{
    const std::string format = AppText(id);
    // Only the first %s is replaced: "X %s Y" with "A" gives "X A Y"; a text without %s is
    // returned with the argument dropped.
    const size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

CPutBackLeft& LeftBehind()
{
    // A function-local static shared by every caller until TakeLeftBehind clears it.
    static CPutBackLeft left;
    return left;
}

std::string Sentence(unsigned int id, const std::vector<std::string>& named)
{
    std::string list;
    // Twelve names give the first ten joined by ", ", then a space and the IDS_LEFT_MORE text.
    for (size_t i = 0; i < named.size() && i < kMaxNamed; ++i)
        list += (i ? ", " : "") + named[i];
    if (named.size() > kMaxNamed)
        list += " " + AppText(IDS_LEFT_MORE);
    return Filled(id, list);
}
} // namespace

void CPutBackLeft::Add(std::vector<std::string>& list, const std::string& named)
{
    // Linear search: a repeated name is ignored and first-seen order is kept.
    for (const std::string& known : list)
        if (known == named)
            return;
    list.push_back(named);
}

void CPutBackLeft::Append(const CPutBackLeft& other)
{
    // Through the Not* methods, so names already held are not added twice.
    for (const std::string& named : other.m_notRestored)
        NotRestored(named);
    for (const std::string& named : other.m_notRemoved)
        NotRemoved(named);
    for (const std::string& named : other.m_notRewritten)
        NotRewritten(named);
    for (const std::string& named : other.m_notRefiled)
        NotRefiled(named);
}

bool CPutBackLeft::IsEmpty() const
{
    return m_notRestored.empty() && m_notRemoved.empty() && m_notRewritten.empty() && m_notRefiled.empty();
}

std::string CPutBackLeft::Describe() const
{
    std::string text;
    const auto add = [&text](unsigned int id, const std::vector<std::string>& named) {
        // Sentences are joined by one space, in the fixed order restored, removed, rewritten,
        // refiled.
        if (!named.empty())
            text += (text.empty() ? "" : " ") + Sentence(id, named);
    };
    add(IDS_PUT_BACK_NOT_RESTORED, m_notRestored);
    add(IDS_PUT_BACK_NOT_REMOVED, m_notRemoved);
    add(IDS_PUT_BACK_NOT_REWRITTEN, m_notRewritten);
    add(IDS_PUT_BACK_NOT_REFILED, m_notRefiled);
    return text;
}

void CPutBackLeft::Raise(CSdsException* failure) const
{
    if (IsEmpty())
        throw; // the failure as it was caught, of its own kind
    // a failure that left something already names it as well
    CPutBackLeft left;
    // The earlier exception's names come first, then this one's.
    if (const auto* earlier = dynamic_cast<const CPutBackRefusedException*>(failure))
        left = earlier->GetLeft();
    left.Append(*this);
    // The code is read before Delete frees the failure.
    const int code = failure->GetCode();
    failure->Delete();
    throw new CPutBackRefusedException(code, left);
}

void CPutBackLeft::Raise(int code) const
{
    if (IsEmpty())
        CSdsException::Throw(code);
    throw new CPutBackRefusedException(code, *this);
}

void NoteLeftBehind(const CPutBackLeft& left)
{
    LeftBehind().Append(left);
}

CPutBackLeft TakeLeftBehind()
{
    // Copy, then reset, so each note is reported once.
    CPutBackLeft left = LeftBehind();
    LeftBehind() = CPutBackLeft();
    return left;
}

std::string PutBackRefusedText(unsigned int leadId, const CPutBackLeft& left)
{
    return Filled(leadId, left.Describe());
}

std::string NameForUser(const std::string& type, const std::string& handle, const std::string& name)
{
    const std::string upper = ToUpperText(type);
    // The type is compared upper-case; a BLOCK or LAYER with no name falls to the generic entity
    // text by handle.
    if (upper == "INSERT")
        return Filled(IDS_LEFT_OBJECT, handle);
    if (upper == "TEXT")
        return Filled(IDS_LEFT_LABEL, handle);
    if (upper == "GROUP")
        return Filled(IDS_LEFT_GROUP, handle);
    if (upper == "BLOCK" && !name.empty())
        return Filled(IDS_LEFT_BLOCK, name);
    if (upper == "LAYER" && !name.empty())
        return Filled(IDS_LEFT_LAYER, name);
    return Filled(IDS_LEFT_ENTITY, handle);
}

std::string NameForUser(const sds_name entity)
{
    const CSdsResBufOwner list = GetEntityList(entity);
    if (list.IsEmpty())
        return std::string();
    // DXF group codes 0, 5 and 2: entity type, handle and name.
    const sds_resbuf* type = list.FindItem(0);
    const sds_resbuf* handle = list.FindItem(5);
    const sds_resbuf* name = list.FindItem(2);
    return NameForUser(type ? SdsProperties::ItemText(type) : std::string(),
                       handle ? SdsProperties::ItemText(handle) : std::string(),
                       name ? SdsProperties::ItemText(name) : std::string());
}

std::string RecordForUser(const char* objectName)
{
    return Filled(IDS_LEFT_RECORD, objectName ? objectName : "");
}

std::string RunCountForUser(const char* objectName)
{
    return Filled(IDS_LEFT_RUN_COUNT, objectName ? objectName : "");
}

std::string CurrentLayerForUser(const char* layerName)
{
    return Filled(IDS_LEFT_CURRENT_LAYER, layerName ? layerName : "");
}

int PutBackEntDel(const sds_name entity)
{
    return EraseAskingOnceMore(entity);
}
