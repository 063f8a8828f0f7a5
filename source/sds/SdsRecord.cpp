#include "SdsRecord.h"

#include "SdsException.h"
#include "sds.h"

namespace
{
template <class T>
boost::shared_ptr<CSdsRecord::BoxBase> MakeBoxOf(const void* value)
{
    return boost::shared_ptr<CSdsRecord::BoxBase>(new CSdsRecord::Box<T>(static_cast<const T*>(value)));
}

// The box class of a tag, holding a copy of *value; null for an unknown tag.
boost::shared_ptr<CSdsRecord::BoxBase> MakeBox(int tag, const void* value)
{
    switch (tag) {
    case 'b': return MakeBoxOf<bool>(value);
    case 'c': return MakeBoxOf<char>(value);
    case 'h': return MakeBoxOf<short>(value);
    case 'i': return MakeBoxOf<int>(value);
    case 'l': return MakeBoxOf<long>(value);
    case 'r': return MakeBoxOf<double>(value);
    case 'p': return MakeBoxOf<CSdsVector>(value);
    case 'm': return MakeBoxOf<CSdsMatrix>(value);
    case 's': return MakeBoxOf<std::string>(value);
    case 'x': return MakeBoxOf<CSdsRecord>(value);
    case 'B': return MakeBoxOf<std::vector<bool>>(value);
    case 'C': return MakeBoxOf<std::vector<char>>(value);
    case 'H': return MakeBoxOf<std::vector<short>>(value);
    case 'I': return MakeBoxOf<std::vector<int>>(value);
    case 'L': return MakeBoxOf<std::vector<long>>(value);
    case 'R': return MakeBoxOf<std::vector<double>>(value);
    case 'P': return MakeBoxOf<std::vector<CSdsVector>>(value);
    case 'M': return MakeBoxOf<std::vector<CSdsMatrix>>(value);
    case 'S': return MakeBoxOf<std::vector<std::string>>(value);
    case 'X': return MakeBoxOf<std::vector<CSdsRecord>>(value);
    default: return boost::shared_ptr<CSdsRecord::BoxBase>();
    }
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
    if (this != &other) {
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
    switch (tag) {
    case 'b': case 'c': case 'h': case 'i': case 'l': case 'r': case 'p': case 'm': case 's': case 'x':
    case 'B': case 'C': case 'H': case 'I': case 'L': case 'R': case 'P': case 'M': case 'S': case 'X':
        return true;
    default:
        return false;
    }
}

std::string CSdsRecord::GetTypeString() const
{
    std::string type;
    type.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        type += static_cast<char>(entry.GetTag() & 0xFF);
    return type;
}
