// The unit whose build makes a set of precompiled headers for the other targets.
