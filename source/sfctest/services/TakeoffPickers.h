// Picking the figure of an area-family command on the host's command line:
// prompts, echoes, rubber lines, the zero-area and crossing checks, and the
// closed outline left in the drawing for the creator. The settings come from
// the configuration; the command operations pass them in.
#pragma once

#include <string>
#include <vector>

#include "SdsEntity.h"
#include "SdsPolyline.h"
#include "SdsVector.h"

struct CPickSettings
{
    double scaleFactor = 1.0;
    // The current plus layer of the figure's take-off kind.
    std::string outlineLayer;
    // Half the side of the square that marks a closed area's first point.
    double markerSize = 1.0;
};

// Each answers SDS_OK with the outline drawn, or SDS_CANCEL with nothing of
// its own left in the drawing. The spare entity is not touched.
int PickRectangleFigure(double& width, double& height, CSdsPolyline& outline, CSdsEntity& spare, CSdsVector& first,
                        CSdsVector& second);
int PickTriangleFigure(const CPickSettings& settings, double& sideA, double& sideB, double& sideC,
                       CSdsPolyline& outline, CSdsEntity& spare, CSdsVector& first, CSdsVector& second,
                       CSdsVector& third);
int PickClosedAreaFigure(const CPickSettings& settings, CSdsPolyline& outline, CSdsEntity& spare,
                         std::vector<CSdsVector>& points, CSdsVector& current, std::vector<double>& lengths,
                         double& area);

// The prompt of the string-table text, on a line of its own.
std::string PickPrompt(unsigned int id);
// The picked point as the command line shows it.
void EchoPickedPoint(const CSdsVector& point);
// Plan length from a to b; z does not count.
double PlanDistance(const CSdsVector& a, const CSdsVector& b);

// An open path clicked point by point until ENTER. SDS_OK with the open
// outline drawn through the points on the settings' layer; SDS_CANCEL on Esc
// or a missing first point, and after telling the user that a path of fewer
// than two points or no length is refused. lengths holds one plan length per
// segment.
int PickPathFigure(const CPickSettings& settings, CSdsPolyline& outline, std::vector<CSdsVector>& points,
                   std::vector<double>& lengths, double& total);
// One straight segment, start then end; the same answers as a path.
int PickSegmentFigure(const CPickSettings& settings, CSdsPolyline& outline, CSdsVector& start, CSdsVector& end,
                      double& length);
