#pragma once

// Distance in metres between two points (degrees) on the WGS-84 ellipsoid,
// by Vincenty's inverse formula; for the nearly antipodal pairs where that
// does not converge, the great-circle distance on a sphere of the mean
// Earth radius. Good to well under a millimetre over running distances.
double geodesicDistance(double latitude1, double longitude1, double latitude2, double longitude2);
