/*
 * Keeps the objects the whole app shares in one instance, made on the first call to shared(). The
 * app data and user data getters build their object when the slot is empty, so setting either to
 * null makes the next read build it again. The functions that supply texture names and the
 * presenting controller live in statics outside the instance and are asked anew when needed, so
 * nothing they answer is cached here.
 */
#include "app/services/AppContext.h"

#include "app/services/plan/AppData.h"
#include "app/services/device/DeviceHardware.h"
#include "app/services/history/UserData.h"
#include "platform/foundation/AppFolders.h"

AppContext &AppContext::shared()
{
    static AppContext context;
    return context;
}

std::shared_ptr<AppData> AppContext::appData()
{
    if (!m_appData)
        m_appData = std::make_shared<AppData>();
    return m_appData;
}

void AppContext::setAppData(std::shared_ptr<AppData> appData)
{
    m_appData = std::move(appData);
}

std::shared_ptr<UserData> AppContext::userData()
{
    if (!m_userData)
        m_userData = UserData::loadFromFile();
    return m_userData;
}

void AppContext::setUserData(std::shared_ptr<UserData> userData)
{
    m_userData = std::move(userData);
}

void AppContext::saveUserData(const QString &path)
{
    const QString target = path.isEmpty() ? UserData::archiveFilePath() : path;
    // With no place to write, the save ends before userData() can trigger a load.
    if (target.isEmpty())
        return;
    // userData() loads the data first if nobody has asked for it yet. When archiving gives no
    // bytes, the existing file is left untouched.
    if (const auto bytes = userData()->archivedData())
        platform::FileProtection::writeFile(target, *bytes, platform::FileProtection::Write::Atomic);
}

namespace {

AppContext::TrainerTextureSource &trainerTextureSource()
{
    static AppContext::TrainerTextureSource source;
    return source;
}

} // namespace

QString AppContext::getTexNameByTrainerTexType(int texType) const
{
    const TrainerTextureSource &source = trainerTextureSource();
    return source ? source(texType) : QString();
}

void AppContext::setTrainerTextureSource(TrainerTextureSource source)
{
    trainerTextureSource() = std::move(source);
}

bool AppContext::gpsEnabledDevice()
{
    // The marketing name, not the raw identifier: a phone-sized simulator
    // ("x86_64") is named "iPhone Simulator" and counts as a phone.
    return DeviceHardware::modelName().contains(QStringLiteral("iPhone"));
}

namespace {

AppContext::PresentingRootSource &presentingRootSource()
{
    static AppContext::PresentingRootSource source;
    return source;
}

} // namespace

platform::ui::ViewController *AppContext::tabBarController() const
{
    // Only a weak reference is held, so once the controller is destroyed elsewhere the source is
    // asked instead. The raw pointer returned keeps nothing alive.
    if (auto controller = m_tabBarController.lock())
        return controller.get();
    const PresentingRootSource &source = presentingRootSource();
    return source ? source() : nullptr;
}

void AppContext::setPresentingRootSource(PresentingRootSource source)
{
    presentingRootSource() = std::move(source);
}

void AppContext::setTabBarController(std::weak_ptr<platform::ui::ViewController> controller)
{
    m_tabBarController = std::move(controller);
}
