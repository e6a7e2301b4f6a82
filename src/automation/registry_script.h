// Running a registration script: the tree of keys and values it describes is written into
// the registry, or taken out of it again.
//
//   HKCR
//   {
//       NoRemove CLSID                      a key never removed, only its contents
//       {
//           ForceRemove {...} = s 'text'    a key replaced as a whole, with its default value
//           {
//               val Name = s 'text'         a named value of the enclosing key
//               'Quoted key'
//           }
//       }
//   }
//
// Names and texts may be quoted ('it''s' holds a quote); %NAME% in either is replaced by a
// substitution, %% by a percent sign.
#pragma once

#include "platform/registry.h"

#include <string>
#include <utility>
#include <vector>

namespace DWFAutomation {

using RegistrySubstitutions = std::vector<std::pair<std::string, std::string>>;

enum class ScriptResult { Done, Malformed, RegistryFailed };

// Registering writes every key and value (a ForceRemove key is first removed whole);
// unregistering removes each key that is not NoRemove, with everything below it, and looks
// inside NoRemove keys for more. Both stop at the first registry step that fails.
ScriptResult RegisterScript(Platform::Registry& registry, const std::string& script,
                            const RegistrySubstitutions& substitutions);
ScriptResult UnregisterScript(Platform::Registry& registry, const std::string& script,
                              const RegistrySubstitutions& substitutions);

}  // namespace DWFAutomation
