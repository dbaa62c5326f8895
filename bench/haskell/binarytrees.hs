-- Binary trees, the same program as examples/binarytrees.cpp: nodes with
-- two strict fields.  Built with -fno-full-laziness -fno-cse and the tree
-- functions NOINLINE, so that every tree is built anew and every node
-- allocated.
{-# LANGUAGE BangPatterns #-}
import System.Environment (getArgs)
import Text.Printf (printf)

data Tree = Nil | Node !Tree !Tree

make :: Int -> Tree
make d = if d == 0 then Node Nil Nil else Node (make (d - 1)) (make (d - 1))
{-# NOINLINE make #-}

check :: Tree -> Int
check Nil = 0
check (Node l r) = 1 + check l + check r
{-# NOINLINE check #-}

checks :: Int -> Int -> Int -> Int
checks _ 0 !s = s
checks d i !s = checks d (i - 1) (s + check (make d))
{-# NOINLINE checks #-}

main :: IO ()
main = do
  args <- getArgs
  let m = case args of (a : _) -> read a; [] -> 20
  printf "stretch tree of depth %d\t check: %d\n" (m + 1) (check (make (m + 1)))
  let !long = make m
  mapM_ (\d -> do
           let iterations = 2 ^ (m - d + 4) :: Int
           printf "%d\t trees of depth %d\t check: %d\n" iterations d (checks d iterations 0))
        [4, 6 .. m]
  printf "long lived tree of depth %d\t check: %d\n" m (check long)
