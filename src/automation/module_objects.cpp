/*
 * Keeps two independent module-wide counts, live objects and locks, atomic so that several threads
 * can change them without losing an update.
 */
#include "automation/automation_object.h"

#include <atomic>

namespace DWFAutomation {

namespace {
std::atomic<long> liveObjects{0};
std::atomic<long> moduleLocks{0};
}  // namespace

void ObjectCreated() { ++liveObjects; }
void ObjectDestroyed() { --liveObjects; }
long LiveObjects() { return liveObjects; }
void LockModule(bool lock) { lock ? ++moduleLocks : --moduleLocks; }
long ModuleLocks() { return moduleLocks; }

}  // namespace DWFAutomation
