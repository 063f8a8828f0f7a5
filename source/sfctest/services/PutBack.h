// What a put-back the host refused left behind. A command or a dialog whose
// work fails takes it back; when the host refuses a step of that too (after
// one more try), the failure is raised as CPutBackRefusedException, which
// names for the user what was not taken back, so that nobody tells the work
// undone.
#pragma once

#include <string>
#include <vector>

#include "SdsException.h"
#include "sds.h"

class CPutBackLeft
{
public:
    // The names given are the user's (NameForUser and the texts below).
    void NotRestored(const std::string& named) { Add(m_notRestored, named); }
    void NotRemoved(const std::string& named) { Add(m_notRemoved, named); }
    void NotRewritten(const std::string& named) { Add(m_notRewritten, named); }
    void NotRefiled(const std::string& named) { Add(m_notRefiled, named); }
    void Append(const CPutBackLeft& other);
    bool IsEmpty() const;
    // One sentence for each kind of what is left.
    std::string Describe() const;
    // Called in the handler that caught the failure: raises
    // CPutBackRefusedException with this (and what the failure names, when
    // it is one itself) in place of the failure, which is deleted, when
    // anything is left; otherwise the failure again, as it was caught.
    [[noreturn]] void Raise(CSdsException* failure) const;
    // For a failure known by its code alone: CPutBackRefusedException with
    // this when anything is left, otherwise a plain CSdsException.
    [[noreturn]] void Raise(int code) const;

private:
    static void Add(std::vector<std::string>& list, const std::string& named);

    std::vector<std::string> m_notRestored;
    std::vector<std::string> m_notRemoved;
    std::vector<std::string> m_notRewritten;
    std::vector<std::string> m_notRefiled;
};

class CPutBackRefusedException : public CSdsException
{
public:
    CPutBackRefusedException(int code, const CPutBackLeft& left) : CSdsException(code), m_left(left) {}
    const CPutBackLeft& GetLeft() const { return m_left; }

private:
    CPutBackLeft m_left;
};

// What a put-back in a destructor left (a guard's, on the way out with a
// failure or a cancel): noted for the command's end, whose report takes it.
void NoteLeftBehind(const CPutBackLeft& left);
CPutBackLeft TakeLeftBehind();

// The text for the user: the lead of the string id with what is left in its
// %s (IDS_PUT_BACK_REFUSED for a command, IDS_PUT_BACK_REFUSED_IN_DIALOG for
// a dialog's work).
std::string PutBackRefusedText(unsigned int leadId, const CPutBackLeft& left);

// An entity named for the user: what it is (by its type) and its handle, or
// the name of a layer or a block definition.
std::string NameForUser(const std::string& type, const std::string& handle, const std::string& name);
// The same read from the drawing; empty when it does not read.
std::string NameForUser(const sds_name entity);
// A take-off object's data, and the count stored in the objects of a
// numbered run, by the object's name.
std::string RecordForUser(const char* objectName);
std::string RunCountForUser(const char* objectName);
// The current layer, by its name.
std::string CurrentLayerForUser(const char* layerName);

// A put-back's sds_entdel (erasing, or bringing back what is erased), tried
// once more when the host refuses it: a refusal may pass (a lock, memory);
// one that stays is the caller's to deal with.
int PutBackEntDel(const sds_name entity);
