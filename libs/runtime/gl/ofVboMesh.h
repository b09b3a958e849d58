#pragma once

// Least form of the vertex-buffer mesh of the mesh facility, which lies
// outside this runtime: an empty mesh and nothing else.

class ofVboMesh {};
