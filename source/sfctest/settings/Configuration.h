// The program settings: the user's preferences, kept in the settings file
// under the application-data folder, and three values copied from the open
// drawing's document record. One object, owned by the application.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum class FileReplaceResult;

class CConfiguration
{
public:
    CConfiguration() = default;

    // Defaults, then the settings file when readSettingsFile is set; the
    // values of the session (current layers, list, styles, scale) always go
    // back to their defaults.
    void Init(bool readSettingsFile = true);
    void ApplyDocumentRecord();

    // Writes the keys whose values this session changed over the file as it
    // is now (every key into a new file); the user is told when the file
    // cannot take them, and it then stays as it was (false).
    bool SaveToIni();
    void LoadFromIni();
    void SaveToRegistry();
    void LoadFromRegistry();

    bool GetAppDataFolder(std::string& folder) const;
    std::string GetIniFilePath(const std::string& folder) const;
    // The folders of the settings file, made when missing; false (the user
    // told) where no file can be written under the file's name.
    bool EnsureIniFile(const std::string& folder);
    // The maker, product and version folders under the application-data
    // folder, each made when missing; false with the path that could not be.
    static bool CreateSettingsFolder(const std::string& appData, std::string& failed);

    // The decimals the precision text stands for (0..10, else 2), and a
    // number written with them; the text never becomes part of a format.
    int GetPrecisionDigits() const;
    std::string FormatNumber(double value) const;

    std::string GetCurrentLayerLinePlus() const { return m_currentLayerLinePlus; }
    void SetCurrentLayerLinePlus(std::string value) { m_currentLayerLinePlus = value; }
    std::string GetCurrentLayerLineMinus() const { return m_currentLayerLineMinus; }
    void SetCurrentLayerLineMinus(std::string value) { m_currentLayerLineMinus = value; }
    std::string GetCurrentLayerAreaPlus() const { return m_currentLayerAreaPlus; }
    void SetCurrentLayerAreaPlus(std::string value) { m_currentLayerAreaPlus = value; }
    std::string GetCurrentLayerAreaMinus() const { return m_currentLayerAreaMinus; }
    void SetCurrentLayerAreaMinus(std::string value) { m_currentLayerAreaMinus = value; }
    std::string GetCurrentLayerVolumePlus() const { return m_currentLayerVolumePlus; }
    void SetCurrentLayerVolumePlus(std::string value) { m_currentLayerVolumePlus = value; }
    std::string GetCurrentLayerVolumeMinus() const { return m_currentLayerVolumeMinus; }
    void SetCurrentLayerVolumeMinus(std::string value) { m_currentLayerVolumeMinus = value; }

    std::string GetUnit() const { return m_unit; }
    void SetUnit(std::string value) { m_unit = value; }
    std::string GetPrecision() const { return m_precision; }
    void SetPrecision(std::string value) { m_precision = value; }
    bool GetTextName() const { return m_textName; }
    void SetTextName(bool value) { m_textName = value; }
    bool GetTextDescription() const { return m_textDescription; }
    void SetTextDescription(bool value) { m_textDescription = value; }
    bool GetTextMeasure() const { return m_textMeasure; }
    void SetTextMeasure(bool value) { m_textMeasure = value; }
    bool GetTextMeasureValue() const { return m_textMeasureValue; }
    void SetTextMeasureValue(bool value) { m_textMeasureValue = value; }
    bool GetTextUnit() const { return m_textUnit; }
    void SetTextUnit(bool value) { m_textUnit = value; }
    std::string GetCurrentList() const { return m_currentList; }
    void SetCurrentList(std::string value) { m_currentList = value; }
    std::string GetDefaultList() const { return m_defaultList; }
    void SetDefaultList(std::string value) { m_defaultList = value; }

    std::string GetDefaultLayerNameLinePlus() const { return m_defaultLayerLinePlus; }
    void SetDefaultLayerNameLinePlus(std::string value) { m_defaultLayerLinePlus = value; }
    std::string GetDefaultLayerNameLineMinus() const { return m_defaultLayerLineMinus; }
    void SetDefaultLayerNameLineMinus(std::string value) { m_defaultLayerLineMinus = value; }
    std::string GetDefaultLayerNameAreaPlus() const { return m_defaultLayerAreaPlus; }
    void SetDefaultLayerNameAreaPlus(std::string value) { m_defaultLayerAreaPlus = value; }
    std::string GetDefaultLayerNameAreaMinus() const { return m_defaultLayerAreaMinus; }
    void SetDefaultLayerNameAreaMinus(std::string value) { m_defaultLayerAreaMinus = value; }
    std::string GetDefaultLayerNameVolumePlus() const { return m_defaultLayerVolumePlus; }
    void SetDefaultLayerNameVolumePlus(std::string value) { m_defaultLayerVolumePlus = value; }
    std::string GetDefaultLayerNameVolumeMinus() const { return m_defaultLayerVolumeMinus; }
    void SetDefaultLayerNameVolumeMinus(std::string value) { m_defaultLayerVolumeMinus = value; }

    int GetColorLinePlus() const { return m_colorLinePlus; }
    void SetColorLinePlus(int value) { m_colorLinePlus = value; }
    int GetColorLineMinus() const { return m_colorLineMinus; }
    void SetColorLineMinus(int value) { m_colorLineMinus = value; }
    int GetColorAreaPlus() const { return m_colorAreaPlus; }
    void SetColorAreaPlus(int value) { m_colorAreaPlus = value; }
    int GetColorAreaMinus() const { return m_colorAreaMinus; }
    void SetColorAreaMinus(int value) { m_colorAreaMinus = value; }
    int GetColorVolumePlus() const { return m_colorVolumePlus; }
    void SetColorVolumePlus(int value) { m_colorVolumePlus = value; }
    int GetColorVolumeMinus() const { return m_colorVolumeMinus; }
    void SetColorVolumeMinus(int value) { m_colorVolumeMinus = value; }

    std::string GetDefaultTextStyle() const { return m_defaultTextStyle; }
    void SetDefaultTextStyle(std::string value) { m_defaultTextStyle = value; }
    std::string GetTextStyle() const { return m_textStyle; }
    void SetTextStyle(std::string value) { m_textStyle = value; }
    std::string GetRelabelTextStyle() const { return m_relabelTextStyle; }
    void SetRelabelTextStyle(std::string value) { m_relabelTextStyle = value; }
    double GetDefaultTextHeight() const { return m_defaultTextHeight; }
    void SetDefaultTextHeight(double value) { m_defaultTextHeight = value; }
    double GetScaleFactor() const { return m_scaleFactor; }
    // A factor the scale rule does not accept becomes 1.0.
    void SetScaleFactor(double value);
    int GetHatchingType() const { return m_hatchingType; }
    void SetHatchingType(int value) { m_hatchingType = value; }

private:
    struct IniKey;
    static const IniKey* GetIniKeys(size_t& count);
    std::string FormatKey(const IniKey& key) const;
    // Every key's value as the file holds it, in the table's order.
    std::vector<std::string> FormatKeys() const;
    void ParseKey(const IniKey& key, const std::string& value);
    void ResetKey(const IniKey& key);
    // Every key of the settings file to its built-in value.
    void ResetKeys();
    void ReportWriteError(unsigned int messageId, const std::string& path);

    enum class IniRead
    {
        whole,
        missing, // the system said the file is not there
        unread   // there, not read whole (the user is told)
    };
    IniRead ReadIniFile(const std::string& path);
    // The session's values from the settings file at its load. A new file,
    // with every key, only where the system says none is, in a folder that
    // is there, and none came meanwhile; a file that may be there but was
    // not read is told, and left as it is.
    void LoadOrMakeIniFile(const std::string& folder, const std::string& path);
    FileReplaceResult WriteNewIniFile(const std::string& path);
    // A file stands under the name: no folder can be made there.
    static bool StandsInTheWay(const std::string& path);
    // A message about the settings file, with its path; held while the
    // file's lock is (see HeldMessages).
    void Tell(unsigned int messageId, const std::string& path);

    // The messages of a step taken under the settings file's lock wait until
    // the lock is let go: a message box waits for the user, and other
    // sessions' saves must not wait for it. Made before the lock, so that it
    // goes after it.
    class HeldMessages
    {
    public:
        explicit HeldMessages(CConfiguration& configuration);
        ~HeldMessages();
        HeldMessages(const HeldMessages&) = delete;
        HeldMessages& operator=(const HeldMessages&) = delete;

    private:
        CConfiguration& m_configuration;
        std::vector<std::pair<unsigned int, std::string>> m_messages;
    };

    std::string m_registryKeyPath;
    std::string m_iniFileName;
    std::string m_currentLayerLinePlus;
    std::string m_currentLayerLineMinus;
    std::string m_currentLayerAreaPlus;
    std::string m_currentLayerAreaMinus;
    std::string m_currentLayerVolumePlus;
    std::string m_currentLayerVolumeMinus;
    std::string m_unit;
    std::string m_precision;
    bool m_textName = true;
    bool m_textDescription = true;
    bool m_textMeasure = true;
    bool m_textMeasureValue = true;
    bool m_textUnit = true;
    std::string m_currentList;
    std::string m_defaultList;
    std::string m_defaultLayerLinePlus;
    std::string m_defaultLayerLineMinus;
    std::string m_defaultLayerAreaPlus;
    std::string m_defaultLayerAreaMinus;
    std::string m_defaultLayerVolumePlus;
    std::string m_defaultLayerVolumeMinus;
    int m_colorLinePlus = 1;
    int m_colorLineMinus = 2;
    int m_colorAreaPlus = 3;
    int m_colorAreaMinus = 4;
    int m_colorVolumePlus = 5;
    int m_colorVolumeMinus = 6;
    std::string m_defaultTextStyle;
    std::string m_textStyle;
    std::string m_relabelTextStyle;
    double m_defaultTextHeight = 10.0;
    double m_scaleFactor = 1.0;
    int m_hatchingType = 10101;
    std::string m_drawingSpareText;

    // the user hears of an unwritable settings file once, not at every save
    bool m_writeErrorReported = false;
    std::vector<std::pair<unsigned int, std::string>>* m_heldMessages = nullptr;
    // Each key's value as this session read it or last saved it (the
    // built-in ones where it read none); a key whose value still matches is
    // not written, so that what another program saved meanwhile stays.
    // Empty: before Init, every key is written.
    std::vector<std::string> m_savedValues;
};

class CDocumentRecord;

// The scale factor of a document record's scaling segment, by the one rule
// of ScaleFactor.h.
double ScaleFactorOf(const CDocumentRecord& document);
// The open drawing's scale factor from its document record; 1.0 without one.
double GetDocumentScaleFactor();
