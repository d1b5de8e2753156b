-- The sample chapter's zone frames: where each zone lies on the map, in map points.
-- A frame's source rectangle is the zone's bounds; frameIndex gives each zone its frame,
-- counted from 1. The map is 900 x 624 points: in the north two rows of ten lands of 90 x 156
-- (the Skyfell ridge over two of them), in the south two rows of lands of 90 or 180 x 156; a
-- lake, a travelling stone, the Glass, the Small Crater and the Glacier lie over them.
return {
  sheet = {
    frames = {
      { sourceX = 0, sourceY = 0, width = 90, height = 156 }, -- 1 NBE1
      { sourceX = 90, sourceY = 0, width = 90, height = 156 }, -- 2 NBE2
      { sourceX = 180, sourceY = 0, width = 90, height = 156 }, -- 3 NBE4
      { sourceX = 270, sourceY = 0, width = 90, height = 156 }, -- 4 NBE5
      { sourceX = 540, sourceY = 0, width = 90, height = 156 }, -- 5 NBE6
      { sourceX = 630, sourceY = 0, width = 90, height = 156 }, -- 6 NBE7
      { sourceX = 720, sourceY = 0, width = 90, height = 156 }, -- 7 NBE31
      { sourceX = 810, sourceY = 0, width = 90, height = 156 }, -- 8 NBE32
      { sourceX = 360, sourceY = 0, width = 180, height = 156 }, -- 9 Skyfell
      { sourceX = 0, sourceY = 156, width = 90, height = 156 }, -- 10 NBE35
      { sourceX = 90, sourceY = 156, width = 90, height = 156 }, -- 11 NBE14
      { sourceX = 180, sourceY = 156, width = 90, height = 156 }, -- 12 NBE10
      { sourceX = 270, sourceY = 156, width = 90, height = 156 }, -- 13 NBE16
      { sourceX = 360, sourceY = 156, width = 90, height = 156 }, -- 14 NBE19
      { sourceX = 450, sourceY = 156, width = 90, height = 156 }, -- 15 NBE22
      { sourceX = 540, sourceY = 156, width = 90, height = 156 }, -- 16 NBE17
      { sourceX = 630, sourceY = 156, width = 90, height = 156 }, -- 17 NBE18
      { sourceX = 720, sourceY = 156, width = 90, height = 156 }, -- 18 NBE21
      { sourceX = 810, sourceY = 156, width = 90, height = 156 }, -- 19 NBE25
      { sourceX = 0, sourceY = 312, width = 90, height = 156 }, -- 20 Ashgrove
      { sourceX = 90, sourceY = 312, width = 90, height = 156 }, -- 21 Barrowmoor
      { sourceX = 180, sourceY = 312, width = 180, height = 156 }, -- 22 Wolfden
      { sourceX = 360, sourceY = 312, width = 180, height = 156 }, -- 23 Greyford
      { sourceX = 540, sourceY = 312, width = 90, height = 156 }, -- 24 SBE11
      { sourceX = 630, sourceY = 312, width = 90, height = 156 }, -- 25 Bearwatch
      { sourceX = 720, sourceY = 312, width = 90, height = 156 }, -- 26 SBE10
      { sourceX = 810, sourceY = 312, width = 90, height = 156 }, -- 27 Eastmarch
      { sourceX = 0, sourceY = 468, width = 90, height = 156 }, -- 28 SBE12
      { sourceX = 90, sourceY = 468, width = 90, height = 156 }, -- 29 Fenmark
      { sourceX = 180, sourceY = 468, width = 90, height = 156 }, -- 30 Reedholm
      { sourceX = 270, sourceY = 468, width = 90, height = 156 }, -- 31 Marshend
      { sourceX = 360, sourceY = 468, width = 180, height = 156 }, -- 32 Southdale
      { sourceX = 540, sourceY = 468, width = 90, height = 156 }, -- 33 Holmbeck
      { sourceX = 630, sourceY = 468, width = 90, height = 156 }, -- 34 Thornby
      { sourceX = 720, sourceY = 468, width = 180, height = 156 }, -- 35 Stormcliff
      { sourceX = 220, sourceY = 250, width = 110, height = 100 }, -- 36 BlackTarn
      { sourceX = 600, sourceY = 370, width = 24, height = 24 }, -- 37 TravellingStone
      { sourceX = 600, sourceY = 200, width = 30, height = 30 }, -- 38 SmallCrater
      { sourceX = 590, sourceY = 190, width = 40, height = 30 }, -- 39 Glass
      { sourceX = 700, sourceY = 330, width = 60, height = 40 }, -- 40 Glacier
    },
    frameIndex = {
      NBE1 = 1,
      NBE2 = 2,
      NBE4 = 3,
      NBE5 = 4,
      NBE6 = 5,
      NBE7 = 6,
      NBE31 = 7,
      NBE32 = 8,
      Skyfell = 9,
      NBE35 = 10,
      NBE14 = 11,
      NBE10 = 12,
      NBE16 = 13,
      NBE19 = 14,
      NBE22 = 15,
      NBE17 = 16,
      NBE18 = 17,
      NBE21 = 18,
      NBE25 = 19,
      Ashgrove = 20,
      Barrowmoor = 21,
      Wolfden = 22,
      Greyford = 23,
      SBE11 = 24,
      Bearwatch = 25,
      SBE10 = 26,
      Eastmarch = 27,
      SBE12 = 28,
      Fenmark = 29,
      Reedholm = 30,
      Marshend = 31,
      Southdale = 32,
      Holmbeck = 33,
      Thornby = 34,
      Stormcliff = 35,
      BlackTarn = 36,
      TravellingStone = 37,
      SmallCrater = 38,
      Glass = 39,
      Glacier = 40,
    },
  },
}
