#include "ofApp.h"
