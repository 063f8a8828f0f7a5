#include "SdsRecord.h"

#include "SdsException.h"
#include "sds.h"

namespace
{
// The box of the tag's value type, holding a copy of *value; null for an
// unknown tag.
boost::shared_ptr<CSdsRecord::BoxBase> MakeBox(int tag, const void* value)
{
    boost::shared_ptr<CSdsRecord::BoxBase> box;
    VisitSdsRecordType(tag, [&](auto type) {
        using T = typename decltype(type)::Type;
        box.reset(new CSdsRecord::Box<T>(static_cast<const T*>(value)));
    });
    return box;
}
} // namespace

CSdsRecord::Entry::Entry(int tag, const void* value) : m_tag(tag), m_value(MakeBox(tag, value))
{
    if (!m_value)
        CSdsException::Throw(SDS_ERROR);
}

CSdsRecord::Entry::Entry(const Entry& other) : m_tag(other.m_tag), m_value(MakeBox(other.m_tag, other.GetValue()))
{
}

CSdsRecord::Entry& CSdsRecord::Entry::operator=(const Entry& other)
{
    if (this != &other)
    {
        // the new box first, so a failed copy leaves this entry whole
        boost::shared_ptr<BoxBase> copy = MakeBox(other.m_tag, other.GetValue());
        m_tag = other.m_tag;
        m_value.swap(copy);
    }
    return *this;
}

void CSdsRecord::Clear(long version)
{
    m_version = version;
    m_entries.clear();
}

bool CSdsRecord::IsValidTag(int tag)
{
    return VisitSdsRecordType(tag, [](auto) {});
}

std::string CSdsRecord::GetTypeString() const
{
    std::string type;
    type.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        type += static_cast<char>(entry.GetTag() & 0xFF);
    return type;
}
