// The module's registration scripts, expanded from the interface table: one for the AppID
// and one per class, each a resource of type "REGISTRY" in the module. APPID and MODULE
// stand for the AppID and the module's full path, substituted when a script runs.
#pragma once

#include <string>
#include <vector>

namespace DWFAutomation {

struct RegistryScript {
    int number;  // the resource number: 101 for the AppID, the class's own for a class
    std::string text;
};

// The AppID's script, then the classes' in the order registration runs them.
std::vector<RegistryScript> RegistryScripts();

}  // namespace DWFAutomation
