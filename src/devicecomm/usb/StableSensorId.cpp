#include "devicecomm/usb/StableSensorId.h"

int ReadStableSensorId(
    const std::function<bool(int& id)>& readId, const std::function<void(int milliseconds)>& sleep)
{
    int previous = 0;
    bool havePrevious = false;
    int repeats = 0;
    int failures = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        int id = 0;
        if (readId(id)) {
            if (havePrevious && id == previous) {
                if (++repeats >= 3)
                    return id;
            } else {
                repeats = 0;
                previous = id;
                havePrevious = true;
            }
            sleep(50);
            continue;
        }
        ++failures;
        if (failures >= 4)
            return 0;
        sleep(failures >= 3 ? 1000 : 100);
    }
    return 0;
}
