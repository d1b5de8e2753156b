// The installed rule services and the neutral ones.
#include "game/RuleServices.h"

#include <cmath>

namespace {

// Keeps the one installed set of rule services, with a neutral set answering when none is
// installed.
std::unique_ptr<RuleServices>& installedRules()
{
    static std::unique_ptr<RuleServices> services;
    return services;
}

}  // namespace

RuleServices& RuleServices::current()
{
    static RuleServices neutral;
    RuleServices* services = installedRules().get();
    return services ? *services : neutral;
}

void RuleServices::install(std::unique_ptr<RuleServices> services) { installedRules() = std::move(services); }

int RuleServices::integerVariable(const QString& name) const
{
    const double value = numberVariable(name);
    // Infinity gives 0 too, not the nearest limit.
    if (!std::isfinite(value)) return 0;
    // Clamping first keeps the int conversion defined: 3e9 gives 2147483647, and -2.7 gives -2.
    return int(std::trunc(qBound(-2147483648.0, value, 2147483647.0)));
}

ScopedRuleServices::ScopedRuleServices(std::unique_ptr<RuleServices> services)
{
    RuleServices::install(std::move(services));
}

// Leaves the neutral set in place, not whatever was installed before the scope.
ScopedRuleServices::~ScopedRuleServices() { RuleServices::install(nullptr); }
