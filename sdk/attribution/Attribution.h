// The attribution and analytics service as the game sees it: a developer
// key, a conversion-data request, launch tracking, the application id, an
// initialisation that names the receiver of the service's own callbacks, and
// named events with a map of text values. The game expects no answer to an
// event.
//
// One service is current at a time (Instance()); the local attribution
// service makes itself current while it lives.
#pragma once

#include "engine/ui/TriggerEvent.h"

#include <string>
#include <utility>
#include <vector>

namespace sdk {

/// An event's values, text keys to text values, in the order they were added.
using EventValues = std::vector<std::pair<std::string, std::string>>;

class Attribution {
public:
    virtual ~Attribution();

    /// The current service, or null when the program has none.
    static Attribution* Instance();

    /// The account's developer key. Never logged, never stored.
    virtual void SetDeveloperKey(const std::string& devKey) = 0;
    /// Asks where the install came from; the answer reaches `conversionData`.
    virtual void RequestConversionData() = 0;
    virtual void TrackLaunch() = 0;
    virtual void SetApplicationId(const std::string& applicationId) = 0;
    /// Starts the service; `receiverName` names the object its callbacks are meant for.
    virtual void Initialise(const std::string& devKey, const std::string& receiverName) = 0;
    /// Sends one named event with its values.
    virtual void SendEvent(const std::string& eventName, const EventValues& values) = 0;

    /// The conversion data, once asked for and known (key/value pairs).
    engine::CallbackList<const EventValues&> conversionData;

protected:
    void MakeCurrent();
    void ReleaseCurrent();
};

}  // namespace sdk
