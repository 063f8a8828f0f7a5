// A host DICTIONARY object, and the typed xrecords that typed records are
// stored in. Each xrecord holds (70 tag code) and the value groups of its tag;
// texts are written and read through the ANSI code page.
#pragma once

#include <string>
#include <vector>

#include "SdsEntity.h"
#include "SdsMatrix.h"

class CSdsDictionary : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "DICTIONARY";

    // A new dictionary that belongs to no parent until it is added somewhere.
    void Create();

    // Replaces whatever the dictionary held under the key.
    int Add(const char* key, const sds_name entity);
    // Files the entity under a key the dictionary does not hold, asking
    // nothing first (a dictionary just made, whose keys are known): the host
    // refuses a key that is taken. A refusal raises with the host's code.
    void AddNew(const char* key, const sds_name entity);
    // The wrapper takes the entry's name; it is left alone when there is none.
    bool Find(const char* key, CSdsEntity& wrapper) const;
    bool Contains(const char* key) const;
    void Remove(const char* key);
    // The entity names of all entries, in dictionary order.
    void ListKeys(std::vector<CSdsEntityName>& out) const;

    // Each writer replaces the entry under the key with a new xrecord.
    void WriteXrecord(const char* key, bool value);
    void WriteXrecord(const char* key, char value);
    void WriteXrecord(const char* key, short value);
    void WriteXrecord(const char* key, int value);
    void WriteXrecord(const char* key, long value);
    void WriteXrecord(const char* key, double value);
    void WriteXrecord(const char* key, const CSdsVector& value);
    void WriteXrecord(const char* key, const CSdsMatrix& value);
    void WriteXrecord(const char* key, const std::string& value);
    void WriteXrecord(const char* key, const std::vector<bool>& value);
    void WriteXrecord(const char* key, const std::vector<char>& value);
    void WriteXrecord(const char* key, const std::vector<short>& value);
    void WriteXrecord(const char* key, const std::vector<int>& value);
    void WriteXrecord(const char* key, const std::vector<long>& value);
    void WriteXrecord(const char* key, const std::vector<double>& value);
    void WriteXrecord(const char* key, const std::vector<CSdsVector>& value);
    void WriteXrecord(const char* key, const std::vector<CSdsMatrix>& value);
    void WriteXrecord(const char* key, const std::vector<std::string>& value);

    // The same into a dictionary just made, under a key it does not hold:
    // no look-up before the add (AddNew). T is one of the eighteen types above.
    template <class T>
    void WriteNewXrecord(const char* key, const T& value);

    // False when the key is absent or its xrecord is short or of another tag.
    // A scalar is written only on success; a vector is emptied first and keeps
    // the elements read before a failure.
    bool ReadXrecord(const char* key, bool& value) const;
    bool ReadXrecord(const char* key, char& value) const;
    bool ReadXrecord(const char* key, short& value) const;
    bool ReadXrecord(const char* key, int& value) const;
    bool ReadXrecord(const char* key, long& value) const;
    bool ReadXrecord(const char* key, double& value) const;
    bool ReadXrecord(const char* key, CSdsVector& value) const;
    bool ReadXrecord(const char* key, CSdsMatrix& value) const;
    bool ReadXrecord(const char* key, std::string& value) const;
    bool ReadXrecord(const char* key, std::vector<bool>& value) const;
    bool ReadXrecord(const char* key, std::vector<char>& value) const;
    bool ReadXrecord(const char* key, std::vector<short>& value) const;
    bool ReadXrecord(const char* key, std::vector<int>& value) const;
    bool ReadXrecord(const char* key, std::vector<long>& value) const;
    bool ReadXrecord(const char* key, std::vector<double>& value) const;
    bool ReadXrecord(const char* key, std::vector<CSdsVector>& value) const;
    bool ReadXrecord(const char* key, std::vector<CSdsMatrix>& value) const;
    bool ReadXrecord(const char* key, std::vector<std::string>& value) const;

private:
    template <class T>
    void WriteScalar(const char* key, const T& value, bool replace);
    template <class T>
    void WriteVector(const char* key, const std::vector<T>& values, bool replace);
    template <class T>
    void WriteValue(const char* key, const T& value, bool replace)
    {
        WriteScalar(key, value, replace);
    }
    template <class T>
    void WriteValue(const char* key, const std::vector<T>& values, bool replace)
    {
        WriteVector(key, values, replace);
    }
    template <class T>
    bool ReadScalar(const char* key, T& value) const;
    template <class T>
    bool ReadVector(const char* key, std::vector<T>& values) const;
    // The entry's list; null for a missing key (and for a search the host
    // could not make, which no host tells apart).
    CSdsResBufListPtr Search(const char* key) const;
    void MakeXrecord(const char* key, sds_resbuf* list);
};
