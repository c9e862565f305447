#include "app/HomeAreas.h"

#include "app/HomeAccountCentre.h"
#include "app/HomeDashboard.h"
#include "app/HomeLive.h"
#include "app/HomePlans.h"
#include "app/HomeProfiles.h"
#include "app/HomeResources.h"
#include "app/HomeSupport.h"

namespace veskar {

HomeAreas::HomeAreas(Application& application)
    : m_support(std::make_unique<HomeSupport>(application)), m_plans(std::make_unique<HomePlans>(application)),
      m_live(std::make_unique<HomeLive>(application)), m_dashboard(std::make_unique<HomeDashboard>(application)),
      m_accountCentre(std::make_unique<HomeAccountCentre>(application)),
      m_profiles(std::make_unique<HomeProfiles>(HomeProfiles::partsOf(application))),
      m_resources(std::make_unique<HomeResources>(application))
{ }

HomeAreas::~HomeAreas() = default;

}  // namespace veskar
