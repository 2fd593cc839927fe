/*
 * Exports each profile subkey of the store, and the general settings key, into an XML file of the
 * data folder. Only when every file was written does it write the "ConvertedToXML" mark and save
 * the store.
 */
#include "engine/u_registryconversion.h"

#include <sys/stat.h>

#include "base/HUtils.h"
#include "base/platform/u_registrystore.h"
#include "engine/u_bwprofile.h"
#include "engine/u_xmlprofile.h"

namespace {

constexpr const char* kConvertedMarker = "ConvertedToXML";

bool Exists(const std::string& fileName)
{
    struct stat status {};
    // lstat counts a symbolic link as existing even when its target is missing.
    return ::lstat(fileName.c_str(), &status) == 0;
}

// Writes the values of the key into a new file; false when it could not.
bool ConvertKey(const TRegistryStore& store, const std::string& key, const std::string& fileName)
{
    // Nothing to export and a file already present both count as success, so a retry never
    // overwrites a written file.
    if (store.Values(key).empty() || Exists(fileName))
        return true;
    return ExportRegistryToXml(store, key, fileName);
}

}  // namespace

bool ConvertRegistryProfiles(TRegistryStore& store, const std::string& key, const std::string& dataFolder,
                             std::vector<std::string>* notConverted, std::string* failure)
{
    if (failure)
        failure->clear();
    // False means nothing was tried: there is no key, or it already carries the mark.
    if (!store.KeyExists(key) || store.FindValue(key, kConvertedMarker))
        return false;
    std::vector<std::string> unwritten;
    const std::string profilesKey = key + "\\profiles";
    for (const std::string& name : store.SubKeyNames(profilesKey)) {
        const std::string fileName = dataFolder + "profiles/" + name + ".xml";
        if (!IsStorableProfileName(name)) {
            if (notConverted)
                notConverted->push_back(name);
        } else if (!ConvertKey(store, profilesKey + "\\" + name, fileName)) {
            unwritten.push_back(fileName);
        }
    }
    const std::string settingsFile = dataFolder + kGenSettingsProfileName + ".xml";
    if (!ConvertKey(store, key + "\\" + kGenSettingsProfileName, settingsFile))
        unwritten.push_back(settingsFile);
    std::string what;
    if (!unwritten.empty()) {
        // Only the first unwritten path is named; the rest are summed up as "and others".
        what = unwritten.front() + (unwritten.size() > 1 ? " and others" : "") + " could not be written";
    } else {
        store.WriteValue(key, RegistryDword(kConvertedMarker, 1));
        if (!store.Save())
            what = store.FileName() + " could not be saved with the mark that it was converted";
    }
    if (failure)
        *failure = what;
    // True once tried, even when failure now says that a file or the store could not be written.
    return true;
}
