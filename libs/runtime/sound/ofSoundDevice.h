#pragma once

#include <string>
#include <vector>

// A sound card (or the sound server) as the platform lists it.
struct ofSoundDevice {
    enum class Api { DEFAULT, PULSE, ALSA };

    std::string name;
    // Index in its API's list; -1 stands for the API's default device.
    int deviceID = -1;
    unsigned int inputChannels = 0;
    unsigned int outputChannels = 0;
    bool isDefaultInput = false;
    bool isDefaultOutput = false;
    std::vector<unsigned int> sampleRates;
    Api api = Api::DEFAULT;
};
