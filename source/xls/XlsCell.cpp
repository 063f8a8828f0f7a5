#include "XlsCell.h"

#include "BiffTextLimits.h"

#include <cmath>
#include <cstring>
#include <ios>

CXlsCell::CXlsCell() : m_kind(kindEmpty), m_intValue(0), m_doubleValue(0.0) {}

void CXlsCell::SetInt(int value)
{
    m_kind = kindInt;
    m_intValue = value;
}

void CXlsCell::SetDouble(double value)
{
    m_kind = kindDouble;
    m_doubleValue = value;
}

void CXlsCell::SetDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    SetDouble(value);
}

void CXlsCell::SetText(const char* text)
{
    if (!text || !*text) {
        Clear();
        return;
    }
    const size_t length = CutNarrowLength(text, kMaxTextLength);
    m_kind = kindText;
    m_text.assign(text, text + length);
    m_text.push_back('\0');
    m_wideText.clear();
}

void CXlsCell::SetWideText(const char16_t* text)
{
    if (!text || !*text) {
        Clear();
        return;
    }
    const size_t length = CutWideLength(text, kMaxTextLength);
    m_kind = kindWideText;
    m_wideText.reserve(length + 1); // one allocation, the terminator included
    m_wideText.assign(text, text + length);
    m_wideText.push_back(u'\0');
    m_text.clear();
}

void CXlsCell::Clear()
{
    m_kind = kindEmpty;
    m_text.clear();
    m_wideText.clear();
}

bool CXlsCell::GetInt(int& value) const
{
    if (m_kind == kindInt) {
        value = m_intValue;
        return true;
    }
    // Beyond the int range a double has no int form to give.
    if (m_kind == kindDouble && m_doubleValue > -2147483649.0 && m_doubleValue < 2147483648.0) {
        value = static_cast<int>(m_doubleValue);
        return true;
    }
    return false;
}

int CXlsCell::GetInt() const
{
    int value = 0;
    return GetInt(value) ? value : 0;
}

bool CXlsCell::GetDouble(double& value) const
{
    if (m_kind == kindDouble) {
        value = m_doubleValue;
        return true;
    }
    if (m_kind == kindInt) {
        value = m_intValue;
        return true;
    }
    return false;
}

double CXlsCell::GetDouble() const
{
    double value = 0.0;
    return GetDouble(value) ? value : 0.0;
}

bool CXlsCell::GetText(char* destination, size_t capacity) const
{
    if (m_kind != kindText || !destination || capacity < m_text.size())
        return false;
    std::memcpy(destination, m_text.data(), m_text.size());
    return true;
}

bool CXlsCell::GetText(std::string& text) const
{
    if (m_kind != kindText)
        return false;
    text.assign(m_text.data(), m_text.size() - 1);
    return true;
}

bool CXlsCell::GetWideText(char16_t* destination, size_t capacity) const
{
    if (m_kind != kindWideText || !destination || capacity < m_wideText.size())
        return false;
    std::memcpy(destination, m_wideText.data(), m_wideText.size() * sizeof(char16_t));
    return true;
}

bool CXlsCell::GetWideText(std::u16string& text) const
{
    if (m_kind != kindWideText)
        return false;
    text.assign(m_wideText.data(), m_wideText.size() - 1);
    return true;
}

const char* CXlsCell::TextPointer() const { return m_kind == kindText ? m_text.data() : nullptr; }

const char16_t* CXlsCell::WideTextPointer() const { return m_kind == kindWideText ? m_wideText.data() : nullptr; }

int CXlsCell::TextLength() const
{
    if (m_kind == kindText)
        return static_cast<int>(m_text.size()) - 1;
    if (m_kind == kindWideText)
        return static_cast<int>(m_wideText.size()) - 1;
    return 0;
}

void CXlsCell::WriteToStream(std::ostream& stream) const
{
    switch (m_kind) {
    case kindInt:
        stream << m_intValue;
        break;
    case kindDouble: {
        const std::streamsize old = stream.precision(15);
        stream << m_doubleValue;
        stream.precision(old);
        break;
    }
    case kindText:
        stream << m_text.data();
        break;
    default:
        break;
    }
}
